// Every game of the menu in the browser: the page opens each from the
// menu with touch taps, as a child would, and its screen must agree with
// the desktop build's screen of the same script at the same size (taken
// under a virtual display, NATIVE_DIR/SIZE/NAME.png), but for what moves
// on its own. At 1280 x 720 the menu and every game; at 1024 x 768 (4:3)
// and 1560 x 720 (19.5:9) the menu and the Animals game. Screenshots go to
// OUT_DIR/SIZE/NAME.png.
// usage: node games.mjs NATIVE_BUILD WEB_BUILD SCRIPT_DIR NATIVE_DIR OUT_DIR
import { mkdirSync, readdirSync } from 'node:fs';
import { launchBrowser, pixelShare, playScenario, startServer } from './driver.mjs';

const [native, web, scripts, nativeShots, out] = process.argv.slice(2);
// Pixels of the same colour, within a tolerance, that two screens of the
// same script share at least: the idle sway of cards and the wandering
// of clouds move the rest.
const kShare = 0.85;
const sizes = readdirSync(scripts).filter((f) => f.endsWith('.script')).map((f) => f.replace('.script', ''));
const browser = await launchBrowser();
let failed = false;
try {
  for (const size of sizes) {
    const [width, height] = size.split('x').map(Number);
    mkdirSync(`${out}/${size}`, { recursive: true });
    const { server, base } = await startServer(native, `${web}/src/app`);
    let played;
    try {
      played = await playScenario(browser, base, `${scripts}/${size}.script`,
        { viewport: { width, height }, out: `${out}/${size}`, keep: true });
    } finally {
      server.kill();
    }
    const { status, printed, log, page, context } = played;
    if (status !== 0) {
      failed = true;
      console.log(`FAIL ${size}: the script ended with ${status}:\n${printed.slice(-3).join('\n')}\n${log.slice(-10).join('\n')}`);
      await context.close();
      continue;
    }
    for (const shot of readdirSync(`${nativeShots}/${size}`).filter((f) => f.endsWith('.png')).sort()) {
      const share = await pixelShare(page, `${out}/${size}/${shot}`, `${nativeShots}/${size}/${shot}`);
      const ok = share >= kShare;
      failed ||= !ok;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${size} ${shot}: ${(share * 100).toFixed(1)}% of the pixels as on the desktop`);
    }
    const errors = log.filter((l) => /page error|Aborted|RuntimeError/.test(l));
    if (errors.length) {
      failed = true;
      console.log(errors.join('\n'));
    }
    await context.close();
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
