// SPDX-License-Identifier: GPL-2.0-or-later
// The page's service worker: after one visit the page loads and plays with
// no network. Its files are kept in a cache named after the build, so a new
// build is fetched whole and the old cache removed. While the server answers,
// the files come from it (cheaply: it answers an unchanged file's check with
// 304), so a new build published there is the page at the very next load;
// with no answer they come from the cache, whatever the page's address
// carries after "?".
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
  const kept = () => caches.open(kCache).then(cache => cache.match(event.request, {ignoreSearch: true}));
  event.respondWith(fetch(event.request)
                        .then(answer => answer.ok ? answer : kept().then(copy => copy || answer))
                        .catch(() => kept().then(copy => copy || Response.error())));
});
