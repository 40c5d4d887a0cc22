// Runs the lesson's WebAssembly module under Node.js as a program: this
// process's standard input becomes its keys, through the same read as in the
// web page, and its text goes to standard output.
// Usage: node run_wasm.js map-lesson.js [arguments...]
'use strict';
const fs = require('fs');
const path = require('path');

const script = path.resolve(process.argv[2]);

// The runtime is an ES module named .js, which Node.js outside a package of
// type "module" would read as CommonJS: read as a data: URL, it is taken for
// a module whatever the version of Node.js. The runtimes are built for the
// browser alone, so the module's binary and files are given to it below.
async function importRuntime() {
  const source = fs.readFileSync(script).toString('base64');
  return (await import(`data:text/javascript;base64,${source}`)).default;
}

importRuntime().then(function (createLesson) {
  const lesson = {
    arguments: process.argv.slice(3),
    // Handed over already read, and found by its path: this runtime would
    // fetch() a file path, which Node.js's fetch does not take, or a path
    // next to the data: URL it was imported from.
    wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
    locateFile: (name) => path.join(path.dirname(script), name),
    print: (line) => process.stdout.write(line + '\n'),
    printErr: (line) => process.stderr.write(line + '\n'),
    onExit: (status) => {
      process.stdin.destroy();
      process.exitCode = status;
    },
  };
  createLesson(lesson);

  process.stdin.on('data', (data) => lesson.pressKeys(data));
  process.stdin.on('end', () => lesson.endOfInput());
  process.stdin.on('error', () => lesson.endOfInput());
});
