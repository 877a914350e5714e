// Keeps the game and every pack the child opened in the browser's cache,
// so the installed game starts and plays them with no network. A new build
// is a new cache: its worker installs in the background and takes over at
// the next start (it never claims a page that is running), so an update
// never lands mid-game.
const BUILD = '@KUDAK_WEB_BUILD_ID@';
const CACHE = `kudak-${BUILD}`;
const GAME = ['./', 'index.html', 'kudak.js', 'kudak.wasm', 'kudak.data', 'kudak.worker.js',
              'manifest.webmanifest', 'kudak.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(GAME)));
});

self.addEventListener('activate', (event) => {
  // The packs the child opened are kept across builds; the old game goes.
  event.waitUntil((async () => {
    const fresh = await caches.open(CACHE);
    for (const name of await caches.keys()) {
      if (name === CACHE || !name.startsWith('kudak-')) continue;
      const old = await caches.open(name);
      for (const request of await old.keys())
        if (new URL(request.url).pathname.includes('/packs/')) await fresh.put(request, await old.match(request));
      await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const kept = url.pathname.includes('/packs/') || GAME.some((f) => url.pathname.endsWith('/' + f.replace('./', '')));
  if (!kept) return;  // the services (time, scores, updates) always ask the network
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(event.request);
    if (hit) return hit;
    const answer = await fetch(event.request);
    if (answer.ok && answer.status === 200) await cache.put(event.request, answer.clone());
    return answer;
  })());
});
