// The page's service worker: after one visit the page loads and plays with
// no network. Its files are kept in a cache named after the build, so a new
// build is fetched whole and the old cache removed; the files are answered
// from the cache first, whatever the page's address carries after "?".
'use strict';
const kCache = 'vortelix-@VERSION@';
const kFiles = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(kCache)
                      .then(cache => cache.addAll(kFiles.map(name => new Request(name, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(n => n.startsWith('vortelix-') && n !== kCache)
                                                     .map(n => caches.delete(n))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache)
                        .then(cache => cache.match(event.request, {ignoreSearch: true}))
                        .then(kept => kept || fetch(event.request)));
});
