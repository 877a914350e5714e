// The browser build's first complete frame: the time from navigation to
// the page's "kudak-complete-frame" mark (the first frame that shows every
// picture of the intro), in headless Chromium on loopback, each run in a
// fresh browser profile (nothing cached, no service worker).
// usage: node web_first_frame.mjs PLAYWRIGHT_CORE SERVER PAGE_DIR CONFIG RUNS
// Prints one line per run: milliseconds.
import { spawn } from 'node:child_process';

const [playwright, serverBin, pageDir, config, runs] = process.argv.slice(2);
const { chromium } = await import(`${playwright}/index.mjs`);
const server = spawn(serverBin, ['--port', '0', '--web', pageDir, '--config', config], { stdio: ['ignore', 'pipe', 'ignore'] });
const base = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => {
    const m = /listening on (\S+)/.exec(String(d));
    if (m) resolve(`http://${m[1]}`);
  });
  server.on('exit', (code) => reject(new Error(`kudak-server stopped (${code})`)));
});
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
let status = 0;
try {
  for (let i = 0; i < Number(runs); ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(`${base}/`);
    await page.waitForFunction(() => performance.getEntriesByName('kudak-complete-frame').length > 0, null, { timeout: 60000 });
    console.log(Math.round(await page.evaluate(() => performance.getEntriesByName('kudak-complete-frame')[0].startTime)));
    await context.close();
  }
} catch (e) {
  console.error(`web_first_frame: ${e.message}`);
  status = 1;
} finally {
  await browser.close();
  server.kill();
}
process.exit(status);
