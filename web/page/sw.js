// Keeps the page working offline: every file of the page is stored on the
// first visit; later visits are answered from the store at once and the
// store is refreshed from the network behind them, so a new version shows on
// the visit after it was published.
const kStore = 'memtrel-page';
const kFiles = ['./', 'index.html', 'style.css', 'memtrel.js', 'memtrel.wasm',
  'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kStore).then((store) => store.addAll(kFiles))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(kStore).then(async (store) => {
    const stored = await store.match(request, { ignoreSearch: true });
    const fresh = fetch(request).then((response) => {
      if (response.ok) store.put(request, response.clone());
      return response;
    });
    if (stored) {
      fresh.catch(() => {});
      return stored;
    }
    return fresh;
  }));
});
