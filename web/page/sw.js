// Keeps the page working offline. The files of one build are stored together,
// in a store named after the build, when the worker is installed; every visit
// is then answered from that store, so a page never mixes files of two builds
// (the loader and the module must be of one build). The browser looks for a
// new sw.js on each visit: a new build's worker stores all of its files beside
// the old store, takes over, and drops the old store. A new version shows on
// the visit after that.
const kBuild = '@BUILD@';
const kStorePrefix = 'memtrel-page';
const kStore = `${kStorePrefix}-${kBuild}`;
const kFiles = ['./', 'index.html', 'style.css', 'memtrel.js', 'memtrel.wasm',
  'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that no file of an older build slips in.
  event.waitUntil(caches.open(kStore)
    .then((store) => store.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(kStorePrefix) && name !== kStore)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(kStore)
    .then((store) => store.match(request, { ignoreSearch: true }))
    .then((stored) => stored || fetch(request)));
});
