// Runs map-explore's WebAssembly module under Node.js as the page does, one
// line of this process's standard input at a time, and writes the record
// that the module hands over (statementRecordJson) each time the program
// waits for its next line: the start's first, then one a line, each on a
// line of its own, with each move's tree made by the page's own module
// (web/page/record-trees.js).
// Usage: node record_wasm.js map-explore.js < statements.txt
'use strict';
const fs = require('fs');
const path = require('path');

const script = path.resolve(process.argv[2]);

// Imported as run_wasm.js imports the runtime: as a data: URL.
async function importRuntime() {
  const source = fs.readFileSync(script).toString('base64');
  return (await import(`data:text/javascript;base64,${source}`)).default;
}

const recordTrees = path.join(__dirname, '..', '..', 'web', 'page', 'record-trees.js');

const lines = fs.readFileSync(0).toString('utf8').split('\n');
if (lines[lines.length - 1] === '') {
  lines.pop();
}

Promise.all([importRuntime(), import(recordTrees)]).then(function ([createExplorer, trees]) {
  const encoder = new TextEncoder();
  let next = 0;
  const run = {
    arguments: [],
    wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
    locateFile: (name) => path.join(path.dirname(script), name),
    // The answers are the pipe tests' to check: here only the records.
    print: () => {},
    printErr: () => {},
    onWait: () => {
      // Written at once: the runtime's exit would cut short a write still waiting.
      const record = trees.withMoveTrees(JSON.parse(run.UTF8ToString(run._statementRecordJson())));
      fs.writeSync(1, JSON.stringify(record) + '\n');
      if (next < lines.length) {
        run.pressKeys(encoder.encode(`${lines[next++]}\n`));
      } else {
        run.endOfInput();
      }
    },
    onExit: (status) => {
      process.exitCode = status;
    },
  };
  createExplorer(run);
});
