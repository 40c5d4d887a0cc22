// Runs the lesson's WebAssembly module under Node.js as a program: this
// process's standard input becomes its keys (one byte at a time, through the
// same read as in the web page) and its text goes to standard output.
// Usage: node run_wasm.js map-lesson.js [arguments...]
'use strict';
const fs = require('fs');
const path = require('path');

const script = path.resolve(process.argv[2]);
const createLesson = require(script);

const pending = [];
let ended = false;
let waiting = null;

function handOver() {
  if (waiting !== null && (pending.length > 0 || ended)) {
    const resolve = waiting;
    waiting = null;
    resolve(pending.length > 0 ? pending.shift() : null);
  }
}

process.stdin.on('data', (data) => {
  pending.push(...data);
  handOver();
});
process.stdin.on('end', () => {
  ended = true;
  handOver();
});
process.stdin.on('error', () => {
  ended = true;
  handOver();
});

createLesson({
  arguments: process.argv.slice(3),
  // Handed over already read: this runtime would fetch() a file path, which
  // Node.js's fetch does not take.
  wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
  readByte: () => new Promise((resolve) => {
    waiting = resolve;
    handOver();
  }),
  print: (line) => process.stdout.write(line + '\n'),
  printErr: (line) => process.stderr.write(line + '\n'),
  onExit: (status) => {
    process.stdin.destroy();
    process.exitCode = status;
  },
});
