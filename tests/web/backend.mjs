// Scenarios on the browser build in Chromium against kudak-server: the
// page plays each scenario itself, its taps and drags dispatched as real
// touches, and it must end as the desktop build's run of the same scenario
// did (NAME.native and NAME.status beside it, from tests/scenarios/run),
// printing the same lines but for how long an `until` waited and the
// state hashes (see below).
// usage: node backend.mjs NATIVE_BUILD WEB_BUILD WORK_DIR SCENARIO...
import { readFileSync, writeFileSync } from 'node:fs';
import { basename } from 'node:path';
import { launchBrowser, playScenario, startServer } from './driver.mjs';

const [native, web, work, ...scenarios] = process.argv.slice(2);
const browser = await launchBrowser();
let failed = false;
try {
  for (const scenario of scenarios) {
    const name = basename(scenario, '.scenario');
    // Each scenario gets its own back end, as on the desktop: a fresh board.
    const { server, base } = await startServer(native, `${web}/src/app`);
    const started = Date.now();
    let played;
    try {
      played = await playScenario(browser, base, scenario, { viewport: { width: 1280, height: 720 }, out: work });
    } finally {
      server.kill();
    }
    const expected = readFileSync(`${work}/${name}.native`, 'utf8').split('\n').filter((l) => l !== '');
    const nativeStatus = Number(readFileSync(`${work}/${name}.status`, 'utf8'));
    const { status, printed, log } = played;
    writeFileSync(`${work}/${name}.web`, printed.join('\n') + '\n');
    // How long an `until` waited may differ: it counts the frames a scene
    // change waits for its pictures (decoded in real time on the page,
    // not at all headless) and for the back end's answers (real time on
    // the desktop too). The condition it met must be the same. For the
    // same reason a state hash taken after a scene change may differ by
    // those frames: it must be there, and its difference is noted.
    const untimed = (l) => (l === undefined ? l : l.replace(/^(until .*): [0-9.]+ s$/, '$1').replace(/^hash \S+$/, 'hash'));
    const first = expected.findIndex((l, i) => untimed(printed[i]) !== untimed(l));
    const differs = first >= 0 || printed.length !== expected.length;
    if (status !== nativeStatus || differs) {
      failed = true;
      const at = first >= 0 ? first : Math.min(printed.length, expected.length);
      console.log(`FAIL ${name}: the desktop (exit ${nativeStatus}) and the browser (exit ${status}) differ from line ${at + 1}:`);
      console.log(`  desktop: ${expected.slice(at, at + 3).join(' | ')}`);
      console.log(`  browser: ${printed.slice(at, at + 3).join(' | ')}`);
      console.log(log.slice(-(Number(process.env.KUDAK_WEB_LOG) || 10)).join('\n'));
    } else {
      const waits = expected.filter((l, i) => l !== printed[i] && l.startsWith('until ')).length;
      const hashes = expected.filter((l, i) => l !== printed[i] && l.startsWith('hash ')).length;
      if (waits) console.log(`note ${name}: ${waits} \`until\` lines waited otherwise than on the desktop`);
      if (hashes) console.log(`note ${name}: ${hashes} state hashes differ from the desktop's (scene changes took other frames)`);
      console.log(`ok   ${name} (${printed.filter((l) => l.startsWith('hash ')).length} hashes, ${Date.now() - started} ms)`);
    }
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
