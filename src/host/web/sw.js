// The offline copy of the game: this version's files, kept in a cache of
// their own on the first visit and served from it from then on. A new
// version (a new sw.js, which scripts/build-web stamps with the files'
// digest) fills its own cache and takes over once no page of the old one is
// open; then the old cache goes. The saves live in the browser's database
// (IndexedDB), which this never opens.
'use strict';
const kVersion = '@VERSION@';
const kPrefix = 'pemmari-hoplaus-';
const kCache = kPrefix + kVersion;
const kFiles = ['index.html', 'page.js', 'page.css', 'game.js', 'game.wasm', 'game.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  // 'no-cache': each file checked with the server (the browser's HTTP cache
  // may keep an older version), so that the cache holds one version only.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(kPrefix) && name !== kCache).map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page's own address with its options (?seed=…) is the same page.
  const navigation = request.mode === 'navigate';
  event.respondWith(caches.open(kCache).then((cache) =>
    cache.match(navigation ? 'index.html' : request, { ignoreSearch: navigation }))
    .then((kept) => kept || fetch(request)));
});
