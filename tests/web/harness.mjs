// What the browser tests share: a kudak-server back end behind a small
// front of their own (one origin for the page across back-end restarts, and
// packs served with faults on demand), Debian's Chromium, the game's start
// and its stored preferences.
import { spawn, execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { chromium } from 'playwright-core';

export const DATA = '/home/web_user/.local/share/kudak';

export function sha256(bytes) { return createHash('sha256').update(bytes).digest('hex'); }

// kudak-server on a port of its own; `fixedTime` sets its clock.
export function startBackEnd(native, web, fixedTime = '') {
  const work = mkdtempSync(`${tmpdir()}/kudak-web-`);
  const config = JSON.parse(readFileSync(`${native}/config/server.json`, 'utf8'));
  config.fixedTime = fixedTime;
  writeFileSync(`${work}/server.json`, JSON.stringify(config));
  return new Promise((resolve, reject) => {
    const server = spawn(`${native}/server/kudak-server`,
      ['--port', '0', '--web', `${web}/src/app`, '--packs', `${native}/packs`, '--config', `${work}/server.json`],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    server.stdout.on('data', (d) => {
      const m = /listening on \S+:(\d+)/.exec(String(d));
      if (m) resolve({ port: Number(m[1]), stop: () => { server.kill(); rmSync(work, { recursive: true, force: true }); } });
    });
    server.on('exit', (code) => reject(new Error(`kudak-server stopped (${code})`)));
  });
}

// The page's origin: passes every request to `front.backEnd` (a port),
// but for the paths `front.files` names, which it serves itself from the
// file given, with ETag `front.tag` and byte ranges; `front.cut(request)`
// may return a byte count after which that answer's connection is cut.
// Every request for those files is noted in `front.asked`.
export async function startFront() {
  const front = { backEnd: 0, files: {}, tag: '"one"', cut: () => -1, asked: [] };
  const server = http.createServer((req, res) => {
    const path = req.url.split('?')[0];
    const file = front.files[path];
    if (file) return serveFile(front, file, req, res);
    const out = http.request({ host: '127.0.0.1', port: front.backEnd, path: req.url, method: req.method,
                               headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    out.on('error', () => { res.writeHead(502); res.end(); });
    req.pipe(out);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  front.base = `http://127.0.0.1:${server.address().port}`;
  front.stop = () => { server.closeAllConnections(); server.close(); };
  return front;
}

function serveFile(front, file, req, res) {
  const body = readFileSync(file);
  const range = req.headers.range || '';
  const ifRange = req.headers['if-range'] || '';
  const note = { method: req.method, range, ifRange };
  front.asked.push(note);
  let first = 0, last = body.length - 1, status = 200;
  const m = /^bytes=(\d+)-(\d*)$/.exec(range);
  if (m && (!ifRange || ifRange === front.tag)) {
    first = Number(m[1]);
    last = m[2] ? Math.min(Number(m[2]), body.length - 1) : body.length - 1;
    if (first > last) {
      note.status = 416;
      res.writeHead(416, { 'Content-Range': `bytes */${body.length}` });
      return res.end();
    }
    status = 206;
  }
  note.status = status;
  const headers = { 'Content-Type': 'application/octet-stream', 'Content-Length': last - first + 1,
                    'ETag': front.tag, 'Accept-Ranges': 'bytes', 'Cache-Control': 'no-store' };
  if (status === 206) headers['Content-Range'] = `bytes ${first}-${last}/${body.length}`;
  res.writeHead(status, headers);
  if (req.method === 'HEAD') return res.end();
  const cut = front.cut(note);
  if (cut >= 0) {
    note.cut = cut;
    res.write(body.subarray(first, first + cut), () => res.socket.destroy());
    return;
  }
  res.end(body.subarray(first, last + 1));
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// A page whose console lines go to `page.log`.
export async function openPage(context, base) {
  const page = await context.newPage();
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push(`page error: ${e.message}`));
  await goTo(page, base);
  return page;
}

// Opens the game anew; page.log starts over with it.
export async function goTo(page, base) {
  page.log = [];
  await page.goto(`${base}/`);
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun === true, null, { timeout: 60000 });
}

export async function waitForLog(page, pattern, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const line = page.log.find((l) => pattern.test(l));
    if (line) return line;
    if (Date.now() > end) throw new Error(`no console line like ${pattern} in ${timeout} ms`);
    await page.waitForTimeout(100);
  }
}

// From the intro to the menu, once the daily reward has heard the time.
export async function toMenu(page) {
  // The play button shows once the intro has come in.
  for (let tries = 0; !page.log.some((l) => /scene Main_Menu loaded/.test(l)); ++tries) {
    if (tries === 10) throw new Error('the intro\'s play button opens no menu');
    await page.waitForTimeout(1000);
    await page.touchscreen.tap(640, 600);
  }
  await waitForLog(page, /Enableing button|Time check complete/);
  await page.waitForTimeout(500);
}

// A file of the page's data directory; null when there is none.
export async function readData(page, name) {
  const bytes = await page.evaluate((f) => {
    try { return Array.from(Module.FS.readFile(f)); } catch (e) { return null; }
  }, `${DATA}/${name}`);
  return bytes && Buffer.from(bytes);
}

// The stored preferences as SQLite reads them (Python's sqlite3): { ok,
// rows } with ok the integrity check's answer.
const readStore = `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(json.dumps({'ok': db.execute('PRAGMA integrity_check').fetchone()[0],
                  'rows': {k: v for k, v in db.execute('SELECT key, value FROM prefs')}}))
`;
export async function readPrefs(page) {
  const bytes = await readData(page, 'prefs.db');
  if (!bytes) return { ok: 'missing', rows: {} };
  const work = mkdtempSync(`${tmpdir()}/kudak-prefs-`);
  try {
    writeFileSync(`${work}/prefs.db`, bytes);
    return JSON.parse(execFileSync('python3', ['-c', readStore, `${work}/prefs.db`], { encoding: 'utf8' }));
  } catch (e) {
    return { ok: `unreadable: ${e.message}`, rows: {} };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
