// Loading a WebAssembly module that Emscripten made: NAME.js (an ES module
// whose default export makes an instance) and NAME.wasm, from a folder
// relative to the page, such as '' for the lesson as shipped or
// 'experiments/N/' for an experiment's. Each is fetched and compiled once,
// with how far the download has come, and instantiated afresh for every run.
// A load that fails rejects with the reason in plain words.

import { withMoveTrees } from './record-trees.js';

// folder + name -> the promise of { create, compiled }; a failed load is
// forgotten, so that trying again fetches anew.
const loads = new Map();
// The browser remembers a module script that did not arrive as failed: a
// new try asks for it under a new address.
let failedImports = 0;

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

// The runtime's function that makes an instance, imported from its script.
async function importCreate(script) {
  // Relative to the page, as the other files are, not to this module.
  const url = new URL(script, document.baseURI);
  if (failedImports > 0) {
    url.searchParams.set('try', failedImports);
  }
  try {
    const runtime = await import(url.href);
    if (typeof runtime.default === 'function') {
      return runtime.default;
    }
  } catch (error) {
    console.warn(error);
    failedImports++;
  }
  throw new Error(`the server did not send ${script}`);
}

async function fetchAndCompile(folder, name, onProgress) {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
    throw new Error('this browser does not run WebAssembly');
  }
  const create = await importCreate(`${folder}${name}.js`);
  const url = `${folder}${name}.wasm`;
  const bytes = await download(url, onProgress);
  try {
    return { create, compiled: await WebAssembly.compile(bytes) };
  } catch (error) {
    console.warn(error);
    throw new Error(`${url} is damaged`);
  }
}

// onProgress(far) hears how far the download has come, as "40%" or "120 KB".
export function loadModule(folder, name, onProgress) {
  const key = `${folder}${name}`;
  if (!loads.has(key)) {
    const loading = fetchAndCompile(folder, name, onProgress);
    loading.catch(() => loads.delete(key));
    loads.set(key, loading);
  }
  return loads.get(key);
}

// The runtime's hook for making the instance itself: from the module that
// is already compiled, so a new run fetches nothing.
function instantiator(compiled) {
  return function (imports, receiveInstance) {
    WebAssembly.instantiate(compiled, imports).then(
      (instance) => receiveInstance(instance, compiled));
    return {};
  };
}

// Runs a loaded module afresh, as one program. hooks: print(text), the
// program's standard output, a line at a time; printErr(text), its own
// standard error (what the runtime says about itself before or after the
// program goes to the browser's console); onWait(reads), it waits for its
// keys (web/module/stdin.js); onMainReturn(status, reads), main has
// returned, its globals still standing; onExit(status); onAbort(what).
// Returns the run: its exports (as _name), pressKeys(bytes), and running
// while the program runs.
export function runModule(module, hooks) {
  const run = {
    running: false,
    instantiateWasm: instantiator(module.compiled),
    onRuntimeInitialized: () => {
      run.running = true;
    },
    print: (text) => hooks.print(text),
    printErr: (text) => {
      if (run.running) {
        hooks.printErr(text);
      } else {
        console.warn(text);
      }
    },
    onWait: (reads) => hooks.onWait?.(reads),
    onMainReturn: (status, reads) => hooks.onMainReturn?.(status, reads),
    onExit: (status) => {
      run.running = false;
      hooks.onExit?.(status);
    },
    onAbort: (what) => {
      run.running = false;
      console.warn(what);
      hooks.onAbort?.(what);
    },
  };
  module.create(run);
  return run;
}

// What an export of the run hands over as JSON (a C string, valid until
// its next call), parsed, each move of a record with the tree it left.
export function readJson(run, name) {
  return withMoveTrees(JSON.parse(run.UTF8ToString(run[`_${name}`]())));
}
