// The page without a network: this worker keeps the page's own files, and
// every file of the page's origin fetched later (an experiment's module, or
// any other part fetched only when opened), in a cache named after the
// build. The build writes BUILD (a hash of the page's files) and FILES into
// the copy it serves, so a new build is a new worker with a new cache.
//
// Each request goes to the network first, and the cache answers only when
// the network does not: with a network the learner always gets what the
// server holds now (a new build, or a file it no longer sends), and the copy
// in the cache is brought up to date as it passes. The network is asked to
// revalidate (usually a short "not modified"), not the browser's HTTP cache
// to answer alone: whatever lifetime the host gives its files, a visit with a
// network sees a new build at once, and never a mix of two.
const BUILD = '@BUILD@';
const FILES = ['@FILES@'];
const CACHE = `map-lesson-${BUILD}`;

self.addEventListener('install', function (event) {
  // Asked of the server anew, not of the browser's HTTP cache, which may
  // still hold an older build's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

// The new build's cache replaces the old ones, and its worker takes over the
// open page at once.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('map-lesson-') &&
                                              name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    // By address: a page's own request (a navigation) takes no other options.
    const response = await fetch(request.url, { cache: 'no-cache' });
    if (response.ok) {
      cache.put(request, response.clone());
    }
    return response;
  } catch (error) {
    // A module imported again after a failure carries ?try=N: the same file.
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) {
      return kept;
    }
    throw error;
  }
}

// The files a page fetched before this worker ran it, each kept unless it
// already is; one the network no longer gives is left out.
self.addEventListener('message', function (event) {
  const urls = Array.isArray(event.data?.keep) ? event.data.keep : [];
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(urls
    .filter((url) => new URL(url).origin === self.location.origin)
    .map((url) => cache.match(url)
      .then((kept) => kept || cache.add(new Request(url, { cache: 'no-cache' })))
      .catch(() => {})))));
});

self.addEventListener('fetch', function (event) {
  const { request } = event;
  if (request.method === 'GET' && new URL(request.url).origin === self.location.origin) {
    event.respondWith(networkFirst(request));
  }
});
