// The browser build's pack download resumes after a cut link, in Debian's
// Chromium: the Colors pack comes from the test's own front (ranges, an
// ETag), which cuts the connection in the middle of the second range.
// The game's retry (on a focus change) asks only for the rest (If-Range
// with the ETag) and the stored pack is byte for byte the served one; when
// the file changed meanwhile (a new ETag) the server sends it whole and the
// download starts over.
// usage: node download.mjs NATIVE_BUILD WEB_BUILD
import { readFileSync } from 'node:fs';
import * as h from './harness.mjs';

const [native, web] = process.argv.slice(2);
const PACK = '/packs/4_Colors.pack';
const served = readFileSync(`${native}/packs/4_Colors.pack`);
const started = Date.now();
const say = (text) => console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: ${text}`);

const back = await h.startBackEnd(native, web);
const front = await h.startFront();
front.backEnd = back.port;
front.files[PACK] = `${native}/packs/4_Colors.pack`;

const gets = () => front.asked.filter((a) => a.method === 'GET');
const describe = () => gets().map((a) => `${a.range || 'whole'}${a.ifRange ? ` if ${a.ifRange}` : ''} -> ` +
                                          `${a.status}${a.cut !== undefined ? ` cut after ${a.cut}` : ''}`).join('; ');

async function until(what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  while (!(await test())) {
    if (Date.now() > end) throw new Error(`${what} did not happen in ${timeout} ms (asked: ${describe()})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const partSize = (page) => page.evaluate((f) => {
  try { return Module.FS.stat(f).size; } catch (e) { return -1; }
}, `${h.DATA}/packs/4_Colors.tmp.part`);

// A tap on Colors, cut in the middle of its second range; the part stays.
// Returns the bytes kept.
async function cutDownload(page) {
  let cuts = 0;
  front.cut = (a) => (a.method === 'GET' && /^bytes=[1-9]/.test(a.range) && cuts++ === 0 ? 300000 : -1);
  await h.toMenu(page);
  await page.touchscreen.tap(787, 245);
  await until('the cut', () => gets().some((a) => a.cut !== undefined));
  await until('the failed attempt', () => page.log.some((l) => /\[error\].*connection ended/.test(l)), 10000);
  return partSize(page);
}

// The game tries a failed download again when it comes back into focus.
async function retry(page) {
  await page.evaluate(() => {
    window.dispatchEvent(new FocusEvent('blur'));
    window.dispatchEvent(new FocusEvent('focus'));
  });
}

async function packIsWhole(page) {
  await until('the pack in place', () => page.evaluate((f) => {
    try { return Module.FS.stat(f).size > 0; } catch (e) { return false; }
  }, `${h.DATA}/packs/4_Colors`));
  const stored = await h.readData(page, 'packs/4_Colors');
  if (h.sha256(stored) !== h.sha256(served))
    throw new Error(`the stored pack (${stored.length} bytes) differs from the served one (${served.length})`);
  if ((await partSize(page)) !== -1) throw new Error('the part file is left beside the pack');
}

const browser = await h.launch();
let failed = false;
let shown = null;
try {
  // Cut, tried again, resumed from the part's end.
  let context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  let page = shown = await h.openPage(context, front.base);
  const kept = await cutDownload(page);
  say(`cut: ${describe()}; ${kept} bytes kept`);
  if (kept <= 0 || kept >= served.length) throw new Error(`${kept} bytes kept of ${served.length} after the cut`);
  let before = gets().length;
  await retry(page);
  await packIsWhole(page);
  let after = gets().slice(before);
  say(`resumed: ${describe()}`);
  if (after.length === 0 || after[0].range !== `bytes=${kept}-${kept + (1 << 20) - 1}` ||
      after[0].ifRange !== front.tag || after[0].status !== 206)
    throw new Error(`the download after the reload again did not ask for the rest from byte ${kept} with its tag`);
  await context.close();

  // Cut, the file changes on the server (a new tag), the whole file again.
  front.asked = [];
  context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  page = shown = await h.openPage(context, front.base);
  await cutDownload(page);
  const oldTag = front.tag;
  front.tag = '"two"';
  before = gets().length;
  await retry(page);
  await packIsWhole(page);
  after = gets().slice(before);
  say(`changed: ${describe()}`);
  if (after.length !== 1 || after[0].ifRange !== oldTag || after[0].status !== 200)
    throw new Error('the download of a changed file did not start over with the whole file');
  await context.close();
} catch (e) {
  console.log(`failed: ${e.message}`);
  if (shown) console.log(shown.log.slice(-25).join('\n'));
  failed = true;
} finally {
  await browser.close();
  back.stop();
  front.stop();
}
process.exit(failed ? 1 : 0);
