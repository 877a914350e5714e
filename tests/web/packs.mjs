// The browser build's small first screen, in Debian's Chromium: the page
// preloads the shell alone (no file of a game's pack), the intro's first
// complete frame comes with nothing of a game fetched, a game opened from
// the menu (one the desktop holds built in) downloads its pack and shows,
// and after a reload with the network gone the game starts from the
// service worker and that game opens again from storage.
// usage: node packs.mjs NATIVE_BUILD WEB_BUILD OUT_DIR
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const [native, web, out] = process.argv.slice(2);
const page_ = `${web}/src/app`;
mkdirSync(out, { recursive: true });
// What the first screen may download, gzipped.
const FIRST_SCREEN_BYTES = 6 * 1024 * 1024;
const GAME = { name: '1_Animals', x: 200, y: 247 };  // the menu's animals card, at 1280 x 720
const PLAY = { x: 640, y: 600 };                     // the intro's play button

function startServer() {
  return new Promise((resolve, reject) => {
    // The page's own packs (signed with its key) are served from beside it.
    const server = spawn(`${native}/server/kudak-server`,
      ['--port', '0', '--web', page_, '--config', `${native}/config/server.json`], { stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', (d) => {
      const m = /listening on (\S+)/.exec(String(d));
      if (m) resolve({ server, base: `http://${m[1]}` });
    });
    server.on('exit', (code) => reject(new Error(`kudak-server stopped (${code})`)));
  });
}

// Every asset path the page's packs carry.
function packed() {
  const files = new Map();
  for (const name of readdirSync(`${page_}/packs`).filter((f) => f.endsWith('.pack'))) {
    const manifest = JSON.parse(execFileSync('python3', ['-c',
      'import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("pack.json").decode())',
      `${page_}/packs/${name}`]));
    for (const a of manifest.assets) files.set(a.path, name);
  }
  return files;
}

const running = (page) => page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true,
  null, { timeout: 60000 });
// The front end marks the first frame of each scene that shows every
// picture of it; the loading cover lifts two seconds of game time later.
const completeFrame = (page, scene) => page.waitForFunction(
  (name) => performance.getEntriesByName(name).length > 0,
  scene ? `kudak-complete-frame ${scene}` : 'kudak-complete-frame', { timeout: 60000 });
const shown = async (page, scene) => {
  await completeFrame(page, scene);
  await page.waitForTimeout(4000);
};
const storedPack = (page, name) => page.evaluate((f) => {
  try { return Module.FS.stat(f).size; } catch (e) { return 0; }
}, `/home/web_user/.local/share/kudak/packs/${name}`);

// Taps until `done` holds (the first taps may land while a scene still opens).
async function tapUntil(page, at, done, what) {
  for (let i = 0; i < 20; ++i) {
    await page.touchscreen.tap(at.x, at.y);
    for (let t = 0; t < 10; ++t) {
      if (await done()) return;
      await page.waitForTimeout(300);
    }
  }
  throw new Error(`${what} did not happen`);
}

const { server, base } = await startServer();
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
let failed = false;
const log = [];
try {
  // The preloaded content: the shell's files, none of a pack's.
  const inPacks = packed();
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const fetched = [];
  context.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  await page.goto(`${base}/`);
  await running(page);
  await completeFrame(page);
  await page.screenshot({ path: `${out}/first-frame.png` });
  const first = await page.evaluate(() => {
    const mark = performance.getEntriesByName('kudak-complete-frame')[0].startTime;
    const nav = performance.getEntriesByType('navigation')[0];
    const before = performance.getEntriesByType('resource').filter((e) => e.startTime < mark);
    return { mark, bytes: nav.encodedBodySize + before.reduce((n, e) => n + e.encodedBodySize, 0),
             names: before.map((e) => new URL(e.name).pathname) };
  });
  console.log(`first complete frame ${first.mark.toFixed(0)} ms after navigation, ` +
              `${(first.bytes / 1048576).toFixed(2)} MB fetched before it: ${first.names.join(' ')}`);
  // The service worker may fetch the packs' list as it installs; no pack is fetched.
  if (first.names.some((p) => p.includes('/packs/')) || fetched.some((p) => p.endsWith('.pack')))
    throw new Error(`a pack was fetched for the first screen: ${fetched}`);
  // The same sum from the files as the server sends them (gzipped), which
  // resource timing may not see whole (the threads' script).
  const files = ['index.html', 'kudak.js', 'kudak.wasm', 'kudak.worker.js', 'kudak.data'];
  const gz = files.reduce((n, f) => n + gzipSync(readFileSync(`${page_}/${f}`)).length, 0);
  console.log(`first screen: ${(gz / 1048576).toFixed(2)} MB gzipped (goal ${FIRST_SCREEN_BYTES / 1048576} MB)`);
  const preloaded = await page.evaluate(() => {
    const all = [];
    const walk = (dir, rel) => {
      for (const n of Module.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const path = `${dir}/${n}`;
        if (Module.FS.isDir(Module.FS.stat(path).mode)) walk(path, `${rel}${n}/`);
        else all.push(rel + n);
      }
    };
    walk('/usr/share/kudak/assets', '');
    // What the preloaded scenes, rigs and tables name.
    const named = new Set();
    const strings = (j) => {
      if (typeof j === 'string') named.add(j);
      else if (j && typeof j === 'object') Object.values(j).forEach(strings);
    };
    for (const f of all.filter((f) => /\.(scene|rig|json)$/.test(f)))
      strings(JSON.parse(Module.FS.readFile(`/usr/share/kudak/assets/${f}`, { encoding: 'utf8' })));
    return { all, named: [...named] };
  });
  const shellNames = new Set(preloaded.named);
  // A file a pack carries too is preloaded only when the shell itself shows it.
  const stray = preloaded.all.filter((f) => inPacks.has(f) && !shellNames.has(f) && !f.startsWith('fonts/'));
  if (stray.length) throw new Error(`preloaded files a pack carries: ${stray.slice(0, 10).join(', ')}`);
  for (const must of ['scenes/Intro.scene', 'scenes/Main_Menu.scene'])
    if (!preloaded.all.includes(must)) throw new Error(`${must} is not preloaded`);
  if (preloaded.all.includes(`scenes/${GAME.name}.scene`)) throw new Error(`${GAME.name} is preloaded`);
  console.log(`${preloaded.all.length} files preloaded, none of a pack's but what the shell shows`);

  // The menu, then a game: its pack comes from the page's origin and stays.
  await tapUntil(page, PLAY, async () => log.some((l) => /scene Main_Menu loaded/.test(l)), 'the menu');
  await shown(page, 'Main_Menu');
  await page.screenshot({ path: `${out}/packs-menu.png` });
  await tapUntil(page, GAME, async () => await storedPack(page, GAME.name) > 0, `the ${GAME.name} pack's download`);
  if (!fetched.includes(`/packs/${GAME.name}.pack`)) throw new Error(`no request for ${GAME.name}.pack`);
  await shown(page, GAME.name);
  await page.screenshot({ path: `${out}/packs-game.png` });
  console.log(`${GAME.name} downloaded (${await storedPack(page, GAME.name)} bytes) and opened`);
  // The stored pack reaches the browser's storage within a second or so.
  await page.waitForTimeout(2000);

  // Offline: the game comes from the service worker, the pack from storage.
  await page.evaluate(() => navigator.serviceWorker.ready);
  server.kill();
  await context.setOffline(true);
  fetched.length = 0;
  await page.reload();
  await running(page);
  await completeFrame(page);
  if (await storedPack(page, GAME.name) === 0) throw new Error('the stored pack is gone after the reload');
  console.log(log.filter((l) => /scene \S+ loaded|pack|error/i.test(l)).join('\n'));
  log.length = 0;
  await tapUntil(page, PLAY, async () => log.some((l) => /scene Main_Menu loaded/.test(l)), 'the menu, offline');
  await shown(page, 'Main_Menu');
  await tapUntil(page, GAME, async () => log.some((l) => /file exist/.test(l)), `${GAME.name} from storage, offline`);
  await shown(page, GAME.name);
  await page.screenshot({ path: `${out}/packs-game-offline.png` });
  console.log(`offline: the game started and ${GAME.name} opened from storage`);
  console.log(log.filter((l) => /scene \S+ loaded|pack|error/i.test(l)).join('\n'));
  const errors = log.filter((l) => /page error|Aborted|RuntimeError/.test(l));
  if (errors.length) {
    console.log(errors.join('\n'));
    failed = true;
  }
} catch (e) {
  console.log(`failed: ${e.message}`);
  console.log(log.slice(-30).join('\n'));
  failed = true;
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
