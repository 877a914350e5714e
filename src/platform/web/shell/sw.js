// Keeps the game and every pack the child opened in the browser's cache,
// so the installed game starts and plays them with no network. A new build
// is a new cache: its worker installs in the background and takes over at
// the next start (it never claims a page that is running), so an update
// never lands mid-game. The old cache goes only once the new one holds the
// whole game (install fails, and the old build stays, if any file cannot
// be had).
const BUILD = '@KUDAK_WEB_BUILD_ID@';
const CACHE = `kudak-${BUILD}`;
// The signed pack list belongs to the build: a cached pack is served only
// beside the list that vouches for it.
const LIST = 'packs/packs.list';
const GAME = ['./', 'index.html', 'kudak.js', 'kudak.wasm', 'kudak.data', 'kudak.worker.js',
              'manifest.webmanifest', 'kudak.svg', LIST];

self.addEventListener('install', (event) => {
  // Past the browser's own cache: the files of this build, not of the last.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(GAME.map((f) => new Request(f, { cache: 'reload' })))));
});

const text = async (cache) => {
  const answer = await cache.match(LIST);
  return answer ? answer.text() : null;
};

self.addEventListener('activate', (event) => {
  // The packs the child opened are kept across builds whose packs are the
  // same (the same signed list); the old game goes.
  event.waitUntil((async () => {
    const fresh = await caches.open(CACHE);
    const list = await text(fresh);
    for (const name of await caches.keys()) {
      if (name === CACHE || !name.startsWith('kudak-')) continue;
      const old = await caches.open(name);
      if (list !== null && await text(old) === list) {
        for (const request of await old.keys()) {
          const path = new URL(request.url).pathname;
          if (path.includes('/packs/') && !(await fresh.match(request))) await fresh.put(request, await old.match(request));
        }
      }
      await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const kept = url.pathname.includes('/packs/') || GAME.some((f) => url.pathname.endsWith('/' + f.replace('./', '')));
  if (!kept) return;  // the services (time, scores, updates) always ask the network
  // A part of a pack (a resumed download) is the network's to answer.
  if (event.request.headers.has('range')) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(event.request);
    if (hit) return hit;
    const answer = await fetch(event.request);
    if (answer.ok && answer.status === 200) await cache.put(event.request, answer.clone());
    return answer;
  })());
});
