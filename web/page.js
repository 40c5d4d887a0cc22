// The web page around the lesson: a terminal (xterm.js) that runs the
// lesson's WebAssembly module, types keys into it as a line-buffered console
// does, and shows the source that is running.
'use strict';

(function () {
  const terminal = new Terminal({ cols: 80, rows: 30, convertEol: true });
  terminal.open(document.getElementById('terminal'));
  const status = document.getElementById('status');
  const encoder = new TextEncoder();

  // The run in progress: the bytes typed and not read yet, and the read
  // that waits for one. A new run leaves the old one waiting for ever.
  let run = null;
  // The line being typed: a console hands it over only at Enter.
  let line = '';

  function handOver(current) {
    if (current.waiting !== null && current.pending.length > 0) {
      const resolve = current.waiting;
      current.waiting = null;
      resolve(current.pending.shift());
    }
  }

  // Keys as a console gives them: echoed as typed, Backspace edits the line,
  // and Enter ends it; the line then reaches the program with its line end,
  // so a letter and Enter are two characters, and end two waits.
  terminal.onData(function (data) {
    // Arrow and function keys arrive as escape sequences: a line-buffered
    // console has nothing to do with them.
    if (run === null || run.finished || data.startsWith('\x1b')) {
      return;
    }
    for (const key of data) {
      if (key === '\r') {
        terminal.write('\r\n');
        run.pending.push(...encoder.encode(line + '\n'));
        line = '';
        handOver(run);
      } else if (key === '\x7f' || key === '\b') {
        if (line.length > 0) {
          line = line.slice(0, -1);
          terminal.write('\b \b');
        }
      } else if (key >= ' ') {
        line += key;
        terminal.write(key);
      }
    }
  });

  function start() {
    terminal.reset();
    line = '';
    const current = { pending: [], waiting: null, finished: false };
    run = current;
    status.textContent = 'Running: press Enter at each pause.';
    const show = function (text) {
      if (run === current) {
        terminal.write(text + '\n');
      }
    };
    createLesson({
      readByte: function () {
        return new Promise(function (resolve) {
          current.waiting = resolve;
          handOver(current);
        });
      },
      print: show,
      printErr: show,
      onExit: function (code) {
        current.finished = true;
        if (run === current) {
          status.textContent = 'The lesson has ended (exit status ' + code + ').';
        }
      },
    });
    terminal.focus();
  }

  document.getElementById('start-again').addEventListener('click', start);
  start();

  // The program's own source, copied beside the page when it was built.
  const source = document.getElementById('source');
  fetch('src/files.json')
    .then((response) => response.json())
    .then(async function (files) {
      for (const name of files) {
        const text = await (await fetch('src/' + name)).text();
        const heading = document.createElement('h3');
        heading.textContent = 'src/' + name;
        const code = document.createElement('pre');
        code.textContent = text;
        source.append(heading, code);
      }
    });
})();
