// The browser build in Debian's Chromium, headless, with touch: served by
// kudak-server from its own origin, the game must come up, show the intro
// and the menu, and take a tap. Screenshots go to OUT_DIR.
// With NATIVE_MENU (the desktop build's menu at the same size) the two
// menus must agree but for the cards' idle sway.
// usage: node browser.mjs NATIVE_BUILD WEB_BUILD OUT_DIR [NATIVE_MENU]
import { mkdirSync } from 'node:fs';
import { launchBrowser, pixelShare, startServer } from './driver.mjs';

const [native, web, out, nativeMenu] = process.argv.slice(2);
mkdirSync(out, { recursive: true });

const { server, base } = await startServer(native, `${web}/src/app`);
const browser = await launchBrowser();
let failed = false;
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(`${base}/`);
  // The game is running once the page's frames draw into the canvas.
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true, null, { timeout: 60000 });
  console.log(`running after ${Date.now() - started} ms`);
  await page.waitForTimeout(3000);
  await page.screenshot({ path: `${out}/intro.png` });
  // A tap on the intro's play button opens the menu.
  await page.touchscreen.tap(640, 600);
  await page.waitForTimeout(8000);
  await page.screenshot({ path: `${out}/menu.png` });
  if (nativeMenu) {
    // The share of pixels within a tolerance of the desktop's, decoded by
    // the browser itself.
    const share = await pixelShare(page, `${out}/menu.png`, nativeMenu);
    console.log(`menu: ${(share * 100).toFixed(1)}% of the pixels as on the desktop`);
    if (share < 0.9) throw new Error('the menu differs from the desktop build\'s');
  }
  // What the game committed is in the browser's storage a second later
  // and is there again after a reload.
  const prefs = '/home/web_user/.local/share/kudak/prefs.db';
  const read = () => page.evaluate((f) => {
    try { return Array.from(Module.FS.readFile(f)).join(','); } catch (e) { return null; }
  }, prefs);
  await page.waitForTimeout(1500);
  const before = await read();
  if (!before) throw new Error(`no ${prefs} after the menu opened`);
  await page.reload();
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true, null, { timeout: 60000 });
  const after = await read();
  if (after !== before) throw new Error(`${prefs} differs after a reload (${after ? after.length : 'missing'})`);
  console.log('the preferences are the same after a reload');
  // A hidden tab is silent, and sounds again when shown.
  const soundWhen = (state) => page.evaluate(async (v) => {
    Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
    await new Promise((r) => setTimeout(r, 300));
    return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no sound';
  }, state);
  const hidden = await soundWhen('hidden');
  const shown = await soundWhen('visible');
  if (hidden !== 'suspended' || shown !== 'running') throw new Error(`sound hidden: ${hidden}, shown: ${shown}`);
  // The browser's back gesture stays in the game (it is the back key).
  await page.goBack({ timeout: 3000 }).catch(() => {});
  await page.waitForTimeout(500);
  if (!await page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true))
    throw new Error('back left the game');
  // Held upright, the page asks for the device to be turned.
  const turn = () => page.evaluate(() => getComputedStyle(document.getElementById('kudak-turn')).display);
  if (await turn() !== 'none') throw new Error('the turn-the-device picture shows in landscape');
  await page.setViewportSize({ width: 390, height: 844 });
  if (await turn() === 'none') throw new Error('no turn-the-device picture in portrait');
  await page.screenshot({ path: `${out}/portrait.png` });
  await page.setViewportSize({ width: 1280, height: 720 });
  const errors = log.filter((l) => /page error|Aborted|RuntimeError/.test(l));
  if (errors.length) {
    console.log(errors.join('\n'));
    failed = true;
  }
  console.log(log.slice(-20).join('\n'));
} catch (e) {
  console.log(`failed: ${e.message}`);
  failed = true;
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
