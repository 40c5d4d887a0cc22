// Registers the worker that keeps the page for use without a network
// (service-worker.js). The page calls it once its first run has its module:
// the worker's own copies of the page's files then take no bandwidth from
// that first load, and its start no time from the page's.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn(error));
}
