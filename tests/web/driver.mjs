// What the browser tests share: the back end serving the page, Debian's
// Chromium headless with touch, a page driven through a scenario (its
// taps dispatched as real touches, see src/platform/web/shell/driver.js)
// and the comparison of two pictures.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { chromium } from 'playwright-core';

// kudak-server on an ephemeral port, serving the page, its packs (every
// game is one on the web) and its answers.
export function startServer(native, page) {
  return new Promise((resolve, reject) => {
    const server = spawn(`${native}/server/kudak-server`,
      ['--port', '0', '--web', page,
       '--config', `${native}/config/server.json`], { stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', (d) => {
      const m = /listening on (\S+)/.exec(String(d));
      if (m) resolve({ server, base: `http://${m[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`kudak-server stopped (${code})`)));
  });
}

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// The touch points of the fingers down, for CDP's Input.dispatchTouchEvent,
// which sends one touch event per point changed since its last call: a
// finger lifts by leaving it out of the points (touchEnd lifts them all).
export class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  points() { return [...this.down].map(([id, [x, y]]) => ({ x, y, id })); }
  async dispatch(type) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: this.points() });
  }
  async press(id, x, y) { this.down.set(id, [x, y]); await this.dispatch('touchStart'); }
  async move(id, x, y) { this.down.set(id, [x, y]); await this.dispatch('touchMove'); }
  async release(id) {
    this.down.delete(id);
    await this.dispatch(this.down.size ? 'touchMove' : 'touchEnd');
  }
}

// Plays SCENARIO on the page at BASE in a fresh context (fresh storage):
// the game's own arguments, the scenario and the shared steps in its file
// system, each touch phase dispatched by CDP and each `screenshot NAME`
// saved to OUT/NAME. Answers the exit status, what the scenario printed
// and the page's log; the page stays open for more (answer.page).
export async function playScenario(browser, base, scenario, { viewport, out, keep = false, timeout = 90000 }) {
  const context = await browser.newContext({ viewport, hasTouch: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const fingers = new Fingers(cdp);
  const printed = [];
  const log = [];
  const all = [];  // both, in their order
  page.on('console', (m) => {
    (m.type() === 'log' ? printed : log).push(m.text());
    all.push(m.text());
  });
  page.on('pageerror', (e) => {
    log.push(`page error: ${e.message}`);
    all.push(`page error: ${e.stack}`);
  });
  const root = '/kudak-test';
  const files = { [`${root}/${basename(scenario)}`]: readFileSync(scenario, 'utf8') };
  const steps = join(dirname(scenario), 'steps');
  if (existsSync(steps))
    for (const f of readdirSync(steps)) files[`${root}/steps/${f}`] = readFileSync(join(steps, f), 'utf8');
  const args = ['--dev', '--seed', '7', '--size', `${viewport.width}x${viewport.height}`,
                '--script', `${root}/${basename(scenario)}`];
  let finished;
  const done = new Promise((resolve) => { finished = resolve; });
  await page.exposeFunction('kudakDriverTouch', async (finger, phase, x, y) => {
    const [px, py] = [x * viewport.width, y * viewport.height];
    if (phase === 0) await fingers.press(finger, px, py);
    else if (phase === 1) await fingers.move(finger, px, py);
    else await fingers.release(finger);
  });
  await page.exposeFunction('kudakDriverScreenshot', async (name) => {
    await page.screenshot({ path: `${out}/${name}` }).catch((e) => log.push(`no screenshot ${name}: ${e.message}`));
  });
  await page.exposeFunction('kudakDriverDone', (status) => finished(status));
  await page.addInitScript(({ args, files }) => {
    window.kudakDriver = {
      arguments: args, files,
      touch: (...a) => window.kudakDriverTouch(...a),
      screenshot: (name) => window.kudakDriverScreenshot(name),
      done: (status) => window.kudakDriverDone(status),
    };
  }, { args, files });
  await page.goto(`${base}/`);
  const status = await Promise.race([done, page.waitForTimeout(timeout).then(() => 'timed out')]);
  if (!keep) await context.close();
  return { status, printed, log, all, page, context, fingers };
}

// The share of pixels of two PNG files within a tolerance of each other,
// decoded by the browser itself; -1 when their sizes differ.
export async function pixelShare(page, a, b) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(a), await pixels(b)];
    if (x.width !== y.width || x.height !== y.height) return -1;
    let near = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let close = true;
      for (let c = 0; c < 3; ++c) close = close && Math.abs(x.data[i + c] - y.data[i + c]) <= 40;
      near += close;
    }
    return near / (x.width * x.height);
  }, [readFileSync(a).toString('base64'), readFileSync(b).toString('base64')]);
}
