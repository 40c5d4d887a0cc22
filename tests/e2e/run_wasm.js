// Runs the lesson's WebAssembly module under Node.js as a program: this
// process's standard input becomes its keys, through the same read as in the
// web page, and its text goes to standard output.
// Usage: node run_wasm.js map-lesson.js [arguments...]
'use strict';
const fs = require('fs');
const path = require('path');

const script = path.resolve(process.argv[2]);
const createLesson = require(script);

const lesson = {
  arguments: process.argv.slice(3),
  // Handed over already read: this runtime would fetch() a file path, which
  // Node.js's fetch does not take.
  wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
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
