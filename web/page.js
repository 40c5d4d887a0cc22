// The web page around the lesson: a terminal (xterm.js) that runs the
// lesson's WebAssembly module, types keys into it as a line-buffered console
// does, and shows the source that is running.
'use strict';

(function () {
  const terminal = new Terminal({ cols: 80, rows: 30, convertEol: true });
  terminal.open(document.getElementById('terminal'));
  const status = document.getElementById('status');
  const encoder = new TextEncoder();

  // The module of the run in progress; null once it has ended. A new run
  // leaves the old one waiting for a key that never comes.
  let lesson = null;
  // The line being typed: a console hands it over only at Enter.
  let line = '';

  // Keys as a console gives them: echoed as typed, Backspace edits the line,
  // and Enter ends it; the line then reaches the program with its line end,
  // so a letter and Enter are two characters, and end two waits. Arrow and
  // function keys arrive as escape sequences: the console ignores them.
  terminal.onData(function (data) {
    if (lesson === null || data.startsWith('\x1b')) {
      return;
    }
    for (const key of data) {
      if (key === '\r') {
        terminal.write('\r\n');
        lesson.pressKeys(encoder.encode(line + '\n'));
        line = '';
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
    status.textContent = 'Running: press Enter at each pause.';
    const run = {
      print: function (text) {
        if (lesson === run) {
          terminal.write(text + '\n');
        }
      },
      onExit: function (code) {
        if (lesson === run) {
          lesson = null;
          status.textContent = 'The lesson has ended (exit status ' + code + ').';
        }
      },
    };
    run.printErr = run.print;
    lesson = run;
    createLesson(run);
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
