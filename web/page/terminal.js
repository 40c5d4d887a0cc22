// The terminal on the page (xterm.js): as wide as the page allows, taking
// keys as a line-buffered console does, and letting Tab move on to the
// rest of the page as it does everywhere else.
import { FitAddon, Terminal } from './widget.js';

// Every line of the lesson fits in this many columns (the longest has 47);
// on a narrow screen the font shrinks until they do.
const MIN_COLUMNS = 48;
const MAX_COLUMNS = 80;
const ROWS = 20;
const LARGEST_FONT = 15;
const SMALLEST_FONT = 9;

// The console in element: keys.accepting() says whether a program takes keys
// now; keys.line(text) hands it a finished line. A console with
// options.readOnly shows output only: its program's input comes from
// elsewhere on the page, so it takes no keys, no cursor and no Tab stop.
export function createConsole(element, keys, options = {}) {
  const terminal = new Terminal({ cols: MAX_COLUMNS, rows: ROWS, convertEol: true,
                                  fontSize: LARGEST_FONT, disableStdin: !!options.readOnly });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(element);
  if (options.readOnly) {
    terminal.textarea.tabIndex = -1;
    terminal.write('\x1b[?25l');
  }
  // The lesson has no use for Tab: left to the browser, it moves the focus.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');

  // The width of a character grows with the font: one measure at the
  // largest font tells the size that fits, and a step down corrects the
  // rounding of the cells: the page is laid out once or twice, not once
  // for every size.
  function fitWidth() {
    terminal.options.fontSize = LARGEST_FONT;
    const proposed = fit.proposeDimensions();
    if (!proposed) {
      return;
    }
    let columns = proposed.cols;
    let size = Math.floor((LARGEST_FONT * columns) / MIN_COLUMNS);
    size = Math.max(SMALLEST_FONT, Math.min(LARGEST_FONT, size));
    while (size < LARGEST_FONT) {
      terminal.options.fontSize = size;
      columns = fit.proposeDimensions().cols;
      if (columns >= MIN_COLUMNS || size === SMALLEST_FONT) {
        break;
      }
      size--;
    }
    terminal.resize(Math.min(columns, MAX_COLUMNS), ROWS);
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
    // Calls back once everything written so far is on the screen: parsed,
    // and then drawn in the next frame.
    afterOutput(callback) {
      terminal.write('', () => requestAnimationFrame(() => callback()));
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
