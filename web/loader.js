// Loading the lesson's WebAssembly: fetched and compiled once, with how far
// the download has come, and instantiated afresh for every run. A load that
// fails rejects with the reason in plain words.
'use strict';

const lessonLoader = (function () {
  const url = 'map-lesson.wasm';
  let compiled = null;

  async function download(onProgress) {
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

  async function load(onProgress) {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
      throw new Error('this browser does not run WebAssembly');
    }
    if (typeof createLesson !== 'function') {
      throw new Error('the server did not send map-lesson.js');
    }
    if (compiled === null) {
      const bytes = await download(onProgress);
      try {
        compiled = await WebAssembly.compile(bytes);
      } catch (error) {
        console.warn(error);
        throw new Error(`${url} is damaged`);
      }
    }
    return compiled;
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
