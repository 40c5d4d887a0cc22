// The terminal on the page (xterm.js): as wide as the page allows, taking
// keys as a line-buffered console does, and letting Tab move on to the
// rest of the page as it does everywhere else.
'use strict';

// Every line of the lesson fits in this many columns (the longest has 47);
// on a narrow screen the font shrinks until they do.
const MIN_COLUMNS = 48;
const MAX_COLUMNS = 80;
const ROWS = 20;
const FONT_SIZES = [15, 14, 13, 12, 11, 10, 9];

// keys.accepting() says whether a program takes keys now; keys.line(text)
// hands it a finished line.
function createConsole(element, keys) {
  const terminal = new Terminal({ cols: MAX_COLUMNS, rows: ROWS, convertEol: true,
                                  fontSize: FONT_SIZES[0] });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(element);
  // The lesson has no use for Tab: left to the browser, it moves the focus.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

  function fitWidth() {
    for (const size of FONT_SIZES) {
      terminal.options.fontSize = size;
      const proposed = fit.proposeDimensions();
      const columns = proposed ? proposed.cols : MAX_COLUMNS;
      if (columns >= MIN_COLUMNS || size === FONT_SIZES[FONT_SIZES.length - 1]) {
        terminal.resize(Math.min(columns, MAX_COLUMNS), ROWS);
        return;
      }
    }
  }
  fitWidth();
  window.addEventListener('resize', fitWidth);

  // The line being typed: a console hands it over only at Enter.
  let line = '';

  // Keys as a console gives them: echoed as typed, Backspace edits the line,
  // and Enter ends it; the line then reaches the program with its line end,
  // so a letter and Enter are two characters, and end two waits. Arrow and
  // function keys arrive as escape sequences: the console ignores them.
  terminal.onData(function (data) {
    if (!keys.accepting() || data.startsWith('\x1b')) {
      return;
    }
    for (const key of data) {
      if (key === '\r') {
        terminal.write('\r\n');
        keys.line(line + '\n');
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

  return {
    terminal,
    clear() {
      terminal.reset();
      line = '';
    },
    // Calls back once everything written so far is on the screen.
    afterOutput(callback) {
      terminal.write('', callback);
    },
    // The visible rows as text, without the empty rows at the bottom.
    screenLines() {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < terminal.rows; row++) {
        const shown = buffer.getLine(buffer.viewportY + row);
        lines.push(shown ? shown.translateToString(true) : '');
      }
      while (lines.length > 0 && lines[lines.length - 1] === '') {
        lines.pop();
      }
      return lines;
    },
  };
}
