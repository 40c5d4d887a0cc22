// Registers the worker that keeps the page for use without a network
// (service-worker.js). The page calls it once its first run has its module:
// the worker's own copies of the page's files then take no bandwidth from
// that first load, and its start no time from the page's.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  // What this page fetched before the worker ran it (the explorer, opened
  // by a link at the first visit) is handed to the worker to keep as well.
  function handOverFetched() {
    navigator.serviceWorker.controller?.postMessage({
      keep: performance.getEntriesByType('resource').map((entry) => entry.name),
    });
  }
  navigator.serviceWorker.addEventListener('controllerchange', handOverFetched);
  navigator.serviceWorker.register('service-worker.js').then(handOverFetched)
    .catch((error) => console.warn(error));
}
