// Loading a lesson's module: the lesson as shipped (folder '') or an
// experiment's (folder 'experiments/N/'). Each is fetched and compiled once,
// with how far the download has come, and instantiated afresh for every
// run. A load that fails rejects with the reason in plain words.
'use strict';

const lessonLoader = (function () {
  // folder -> the promise of { create, compiled }; a failed load is
  // forgotten, so that trying again fetches anew.
  const loads = new Map();

  async function download(url, onProgress) {
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      console.warn(error);
      throw new Error('the server did not answer; check the connection');
    }
    if (!response.ok) {
      throw new Error(`the server did not send ${url} (HTTP ${response.status})`);
    }
    // A compressed download gives its length before decompression: then
    // only the amount so far can be told, not the share.
    const compressed = response.headers.has('Content-Encoding');
    const total = compressed ? 0 : Number(response.headers.get('Content-Length'));
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      chunks.push(value);
      received += value.length;
      onProgress(total > 0 ? `${Math.floor((100 * received) / total)}%`
                           : `${Math.round(received / 1024)} KB`);
    }
    return new Blob(chunks).arrayBuffer();
  }

  // Every module's script defines the same global createLesson: an
  // experiment's is taken from it, and the shipped lesson's put back.
  function loadScript(url) {
    const shipped = window.createLesson;
    return new Promise(function (resolve, reject) {
      const script = document.createElement('script');
      script.src = url;
      script.onload = function () {
        const create = window.createLesson;
        window.createLesson = shipped;
        script.remove();
        resolve(create);
      };
      script.onerror = () => reject(new Error(`the server did not send ${url}`));
      document.head.append(script);
    });
  }

  async function fetchAndCompile(folder, onProgress) {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
      throw new Error('this browser does not run WebAssembly');
    }
    const create = folder === '' ? window.createLesson : await loadScript(`${folder}map-lesson.js`);
    if (typeof create !== 'function') {
      throw new Error(`the server did not send ${folder}map-lesson.js`);
    }
    const url = `${folder}map-lesson.wasm`;
    const bytes = await download(url, onProgress);
    try {
      return { create, compiled: await WebAssembly.compile(bytes) };
    } catch (error) {
      console.warn(error);
      throw new Error(`${url} is damaged`);
    }
  }

  function load(folder, onProgress) {
    if (!loads.has(folder)) {
      const loading = fetchAndCompile(folder, onProgress);
      loading.catch(() => loads.delete(folder));
      loads.set(folder, loading);
    }
    return loads.get(folder);
  }

  // The runtime's hook for making the instance itself: from the module that
  // is already compiled, so a new run fetches nothing.
  function instantiator(module) {
    return function (imports, receiveInstance) {
      WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
      return {};
    };
  }

  return { load, instantiator };
})();
