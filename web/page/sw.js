// SPDX-License-Identifier: GPL-3.0-or-later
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
// The files the build's name is a digest of, in the digest's order; the
// page itself is fetched as the folder (as it was visited) and stored under
// both names.
const kFiles = ['./', 'style.css', 'memtrel.js', 'memtrel.wasm', 'manifest.webmanifest',
  'icon.svg'];

const fetchAll = (cache) => Promise.all(kFiles.map((file) => fetch(new Request(file, { cache }))
  .then((response) => {
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    return response;
  })));

// True when responses are the files of this build.
async function ofThisBuild(responses) {
  const parts = await Promise.all(responses.map((response) => response.clone().arrayBuffer()));
  const all = new Uint8Array(parts.reduce((size, part) => size + part.byteLength, 0));
  let at = 0;
  for (const part of parts) {
    all.set(new Uint8Array(part), at);
    at += part.byteLength;
  }
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
  const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
  return hex.slice(0, kBuild.length) === kBuild;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // The files the page has just loaded are in the browser's HTTP cache: a
    // first visit downloads each file once. Should they not add up to this
    // build (a file of an older one kept there), all are fetched past it.
    let responses;
    try {
      responses = await fetchAll('force-cache');
      if (!(await ofThisBuild(responses))) responses = null;
    } catch {
      responses = null;
    }
    if (!responses) responses = await fetchAll('reload');
    const store = await caches.open(kStore);
    await store.put('index.html', responses[0].clone());
    await Promise.all(responses.map((response, i) => store.put(kFiles[i], response)));
    await self.skipWaiting();
  })());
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
