// Registers the worker that keeps the page for use without a network
// (service-worker.js), once the page has loaded: its first load is not
// slowed by the worker's copies of the same files.
export function keepForOffline() {
  if (!('serviceWorker' in navigator)) {
    return;
  }
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn(error));
  });
}
