// The browser build keeps a child's coins in IndexedDB, in Debian's
// Chromium against a real kudak-server:
// - each daily reward's coins are there after a reload, for two rewards;
// - a page killed while a copy to lasting storage runs opens again with
//   every coin of the last whole copy, a sound preference store, and no
//   file of the copy half-written beside the others;
// - a browser that refuses to keep data (a tiny quota) says so on the page
//   and in the log, and the game goes on.
// usage: node storage.mjs NATIVE_BUILD WEB_BUILD
import * as h from './harness.mjs';

const [native, web] = process.argv.slice(2);
const days = ['2027-01-04/10:00:00', '2027-01-05/10:00:00', '2027-01-06/10:00:00'];

const front = await h.startFront();
let back = null;
async function backEndOn(day) {
  if (back) back.stop();
  back = await h.startBackEnd(native, web, day);
  front.backEnd = back.port;
}

// The copies to lasting storage started and ended so far, by number.
const copies = (page, what) => page.log.map((l) => new RegExp(`^kudak: ${what} \\((\\d+)\\)`).exec(l))
  .filter(Boolean).map((m) => Number(m[1]));
const lastStored = (page) => Math.max(0, ...copies(page, 'the data of the game is stored'));

// The daily reward's tap, and the copy to lasting storage that holds it:
// the first to start after the tap's commit.
async function claimReward(page) {
  const begun = Math.max(0, ...copies(page, 'storing the data of the game'));
  await page.touchscreen.tap(845, 65);
  const end = Date.now() + 10000;
  while (lastStored(page) <= begun) {
    if (Date.now() > end) throw new Error('no copy to lasting storage after the reward');
    await page.waitForTimeout(100);
  }
}

async function coins(page) {
  const prefs = await h.readPrefs(page);
  if (prefs.ok !== 'ok') throw new Error(`the preference store is damaged: ${prefs.ok}`);
  return Number(prefs.rows.coins || 0);
}

async function expectCoins(page, want, when) {
  const got = await coins(page);
  if (got !== want) throw new Error(`${got} coins ${when}, not ${want}`);
  say(`${want} coins ${when}`);
}

const browser = await h.launch();
let failed = false;
let shown = null;  // the page whose log a failure shows
const started = Date.now();
const say = (text) => console.log(`${((Date.now() - started) / 1000).toFixed(1)} s: ${text}`);
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });

  // Two rewards on two days, each kept across a reload.
  await backEndOn(days[0]);
  let page = await h.openPage(context, front.base);
  shown = page;
  await h.toMenu(page);
  await claimReward(page);
  await expectCoins(page, 10, 'after the first reward');
  await backEndOn(days[1]);
  await h.goTo(page, front.base);
  await expectCoins(page, 10, 'after a reload');
  await h.toMenu(page);
  await claimReward(page);
  await h.goTo(page, front.base);
  await expectCoins(page, 20, 'after the second reward and a reload');

  // A large file beside the preferences makes the copy long enough to be
  // killed in the middle: the copy after the kill must be one whole copy,
  // the file and the coins of the same moment.
  const filler = (n) => page.evaluate(([f, n]) => {
    const bytes = new Uint8Array(24 << 20);
    bytes.fill(n);
    Module.FS.writeFile(f, bytes);
  }, [`${h.DATA}/filler`, n]);
  await filler(1);
  await page.evaluate(() => new Promise((r) => { Module.kudakOnSynced = r; Module._kudak_flush_now(); }));
  await backEndOn(days[2]);
  await h.goTo(page, front.base);
  await h.toMenu(page);
  await page.waitForTimeout(2500);  // the menu's own copies are over
  await filler(2);
  const kept = lastStored(page);
  const cdp = await context.newCDPSession(page);
  // The tap commits 10 coins; the copy it asks for starts within a second
  // and the page dies as soon as it has.
  const crashed = new Promise((resolve) => page.on('crash', resolve));
  page.on('console', (m) => {
    if (/^kudak: storing the data of the game/.test(m.text())) cdp.send('Page.crash').catch(() => {});
  });
  await page.touchscreen.tap(845, 65);
  await crashed;
  await new Promise((r) => setTimeout(r, 500));
  const finishedBeforeKill = lastStored(page) > kept;
  page = shown = await h.openPage(context, front.base);
  const after = await coins(page);
  // The large file is one copy's when all of it has that copy's bytes.
  const fillOf = await page.evaluate((f) => {
    let b;
    try { b = Module.FS.readFile(f); } catch (e) { return 'missing'; }
    return b.length === 24 << 20 && b.every((x) => x === b[0]) ? b[0] : 'mixed';
  }, `${h.DATA}/filler`);
  say(`killed during a copy (${finishedBeforeKill ? 'it had ended' : 'it had not ended'}): ` +
              `${after} coins and the large file of copy ${fillOf} after it`);
  if (!(after === 20 && fillOf === 1) && !(after === 30 && fillOf === 2))
    throw new Error(`after the kill: ${after} coins with the large file ${fillOf}, not one whole copy`);
  if (finishedBeforeKill && after !== 30) throw new Error('a copy that ended before the kill was lost');
  if (page.log.some((l) => /rebuilt|damaged|salvag/i.test(l))) throw new Error('the preference store was rebuilt');
  await context.close();

  // A browser that refuses to keep anything: a notice, a log line, and the
  // game goes on to its menu.
  const refusing = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const probe = shown = await refusing.newPage();
  const cdp2 = await refusing.newCDPSession(probe);
  await cdp2.send('Storage.overrideQuotaForOrigin', { origin: front.base, quotaSize: 1024 });
  probe.log = [];
  probe.on('console', (m) => probe.log.push(m.text()));
  await h.goTo(probe, front.base);
  await h.waitForLog(probe, /refused to keep the game's data/);
  const notice = await probe.evaluate(() => {
    const n = document.getElementById('kudak-storage-note');
    return n && !n.hidden && getComputedStyle(n).display !== 'none' ? n.textContent : '';
  });
  if (!notice) throw new Error('no notice on the page when the browser refuses to keep data');
  say(`the notice: ${notice}`);
  await probe.screenshot({ path: `${native}/web-screenshots/storage-refused.png` }).catch(() => {});
  await h.toMenu(probe);
  if (probe.log.filter((l) => /refused to keep the game's data/.test(l)).length !== 1)
    throw new Error('the refusal is logged more than once');
  say('the game goes on to its menu');
  await refusing.close();
} catch (e) {
  console.log(`failed: ${e.message}`);
  if (shown) console.log(shown.log.slice(-25).join('\n'));
  failed = true;
} finally {
  await browser.close();
  if (back) back.stop();
  front.stop();
}
console.log(`${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failed ? 1 : 0);
