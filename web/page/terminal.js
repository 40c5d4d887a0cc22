// The terminal on the page (xterm.js): as wide as the page allows, handing
// each key to the program as it is pressed, and letting Tab move on to the
// rest of the page as it does everywhere else.

// The terminal widget, xterm.js, and its fit addon, which the build writes
// into one file, the addon after the widget. The pinned builds are UMD
// bundles: run without a module system of their own, they put Terminal and
// FitAddon on the window, where they are taken from and removed, so that no
// page global is left. The file is imported when the first console is made,
// not named among the imports, so that its evaluation is a task of its own
// after the page's first paint; index.html has it fetched at once all the
// same.
let widget = null;
function loadWidget() {
  if (widget === null) {
    widget = import('./xterm/xterm.js').then(function () {
      const loaded = { Terminal: window.Terminal, FitAddon: window.FitAddon.FitAddon };
      delete window.Terminal;
      delete window.FitAddon;
      return loaded;
    });
  }
  return widget;
}

const encoder = new TextEncoder();

// Every line of the lesson fits in this many columns (the longest has 47);
// on a narrow screen the font shrinks until they do, but never below 12 px,
// the least that stays legible: on a screen narrower still, a longer line
// goes on in the next row, and stays one line in the terminal's buffer.
const MIN_COLUMNS = 48;
const MAX_COLUMNS = 80;
const ROWS = 20;
const LARGEST_FONT = 15;
const SMALLEST_FONT = 12;
// A read-only console (the explorer's, Check yourself's) shows lines that
// the page breaks between words to its columns: it needs fewer, and its
// text stays legible on a phone.
const READ_ONLY_COLUMNS = 44;
const READ_ONLY_FONT = 12;
// Every colour of text on the terminal's black at least 4.5:1: xterm.js's
// own red, which the explorer's refusals are written in, is darker.
const THEME = { red: '#ff6b6b', brightRed: '#ff8f8f' };
// xterm.js's own choice of font, named here to measure it beforehand;
// without its first name, courier-new, which no system's font has (Courier
// New is written with a space): each name that matches no font costs the
// browser a search of the system's fonts, at every size, as the page loads.
const FONT = 'courier, monospace';

// The width of one character at the largest font, measured as xterm.js
// measures it (a row of W in its font), before the terminal exists.
function characterWidth(element) {
  const probe = document.createElement('span');
  probe.style.cssText = `position: absolute; visibility: hidden; white-space: pre;
    font-family: ${FONT}; font-size: ${LARGEST_FONT}px`;
  probe.textContent = 'W'.repeat(32);
  element.append(probe);
  const width = probe.getBoundingClientRect().width / 32;
  probe.remove();
  return width;
}

// The font that shows least.columns (for the lesson, MIN_COLUMNS) in the
// element's width, down to least.font at the smallest, by the width of a
// character at the largest font (which grows with the font).
function fittingFont(element, width, least = { columns: MIN_COLUMNS, font: SMALLEST_FONT }) {
  const style = getComputedStyle(element);
  const room = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const size = Math.floor((LARGEST_FONT * room) / (width * least.columns));
  return { size: Math.max(least.font, Math.min(LARGEST_FONT, size)), room };
}

// Hands the main thread back to the browser until the next task, so that a
// long start is several short ones, between which it paints and takes input.
function nextTask() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// What is written to terminal, without its escapes and carriage returns,
// is also appended to transcript; a reset empties it.
function keepTranscript(terminal, transcript) {
  const write = terminal.write.bind(terminal);
  terminal.write = function (data, callback) {
    if (typeof data === 'string') {
      transcript.append(data.replace(/\x1b\[[0-9;?]*[A-Za-z]/g, '').replace(/\r/g, ''));
    }
    return write(data, callback);
  };
  const reset = terminal.reset.bind(terminal);
  terminal.reset = function () {
    transcript.replaceChildren();
    return reset();
  };
}

// The console in element, once the terminal is ready: keys.accepting() says
// whether a program takes keys now; keys.key(byte) hands it one key.
// A console with options.readOnly shows output only: its program's input
// comes from elsewhere on the page, so it takes no keys, no cursor and no
// Tab stop. options.rows, if given, is its height in rows (else ROWS).
// options.transcript, if given, is an element that holds, as plain text,
// everything the console has shown since it was last cleared: its history,
// for the keyboard and for screen readers, which the widget's rows are not.
// The widget starts in steps, the first after the page's first paint, its
// font and columns chosen before it draws anything: measured at each font
// size instead, it would draw itself anew for every size it tried.
export async function createConsole(element, keys, options = {}) {
  await new Promise((resolve) => requestAnimationFrame(resolve));
  const { Terminal, FitAddon } = await loadWidget();
  await nextTask();
  const width = characterWidth(element);
  const least = options.readOnly ? { columns: READ_ONLY_COLUMNS, font: READ_ONLY_FONT }
    : { columns: MIN_COLUMNS, font: SMALLEST_FONT };
  const first = fittingFont(element, width, least);
  const rows = options.rows || ROWS;
  const terminal = new Terminal({
    cols: Math.max(least.columns, Math.min(MAX_COLUMNS,
                                           Math.floor(first.room / (width * first.size /
                                                                    LARGEST_FONT)))),
    rows, convertEol: true, fontFamily: FONT, fontSize: first.size, theme: THEME,
    disableStdin: !!options.readOnly,
    // A console that takes keys runs the lesson, which clears the screen and
    // its scrollback before each listing, and each screen fits the rows: it
    // keeps no scrollback, and so no scrollbar takes room from the text.
    ...(options.readOnly ? {} : { scrollback: 0 }),
  });
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  await nextTask();
  // The fit addon measures the terminal's parent by its CSS width, which
  // counts the padding in a border-box: a parent of its own, with none,
  // gives the columns that really fit, so that no text runs under the
  // scrollbar or into the padding.
  const inner = document.createElement('div');
  element.append(inner);
  terminal.open(inner);
  if (options.transcript) {
    keepTranscript(terminal, options.transcript);
  }
  if (options.readOnly) {
    terminal.textarea.tabIndex = -1;
    terminal.write('\x1b[?25l');
  }
  // The lesson has no use for Tab: left to the browser, it moves the focus.
  terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
  await nextTask();

  // From the font that should fit, a step down corrects the rounding of the
  // cells: the page is laid out once or twice, not once for every size.
  function fitWidth() {
    let size = fittingFont(element, width, least).size;
    let columns;
    for (;;) {
      if (terminal.options.fontSize !== size) {
        terminal.options.fontSize = size;
      }
      // A console out of sight (Check yourself's, between answers) has no
      // width to fit: it keeps its columns until it is fitted again, shown.
      const proposed = fit.proposeDimensions();
      if (!proposed || !Number.isFinite(proposed.cols)) {
        return;
      }
      columns = proposed.cols;
      if (columns >= least.columns || size === least.font) {
        break;
      }
      size--;
    }
    const cols = Math.min(columns, MAX_COLUMNS);
    // The lesson keeps no scrollback: with fewer columns than its lines
    // need, its longer lines take two rows, and the terminal has more rows
    // in proportion to the columns it lacks, so that no line of a screen
    // is pushed out above it.
    const tall = options.readOnly || cols >= least.columns ? rows
      : Math.ceil((rows * least.columns) / Math.max(1, cols));
    if (cols !== terminal.cols || tall !== terminal.rows) {
      terminal.resize(cols, tall);
    }
  }
  fitWidth();
  window.addEventListener('resize', fitWidth);

  // "Press any key" on the page means any key: each one reaches the program
  // at once, as one character, so that one key ends one pause. Enter is the
  // line end; a key is echoed as typed, and ends its row as Enter does.
  // Arrow and function keys arrive as escape sequences: each is one key,
  // handed over as its first byte (ESC) and echoed as a line end, so that
  // an arrow key ends a pause as any other key. Backspace arrives as DEL,
  // which takes back a key: it is none to hand over.
  // The lesson reads one byte a pause, so a key beyond ASCII (several bytes
  // in UTF-8) is handed over as its first.
  terminal.onData(function (data) {
    if (!keys.accepting()) {
      return;
    }
    // Escape alone is the way out of the terminal, with Tab after it: it
    // is not handed over.
    if (data.startsWith('\x1b') && data.length > 1) {
      terminal.write('\r\n');
      keys.key(27);
      return;
    }
    for (const key of data === '\x1b' ? '' : data) {
      if (key === '\r') {
        terminal.write('\r\n');
        keys.key(10);
      } else if (key >= ' ' && key !== '\x7f') {
        terminal.write(`${key}\r\n`);
        keys.key(encoder.encode(key)[0]);
      }
    }
  });

  return {
    terminal,
    // Fits the columns to the width again: for a console shown after it
    // was out of sight, when the window may have changed.
    fit: fitWidth,
    clear() {
      terminal.reset();
    },
    // Calls back once everything written so far is on the screen: parsed,
    // and then drawn in the next frame; in a task of its own after that
    // frame, so that the drawing and what the callback does are two short
    // tasks rather than one long one.
    afterOutput(callback) {
      terminal.write('', () => requestAnimationFrame(() => setTimeout(callback)));
    },
    // The visible lines as text, without the empty rows at the bottom: a
    // line that goes on in the next row (on a narrow screen) is one line,
    // as the program wrote it.
    screenLines() {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < terminal.rows; row++) {
        const shown = buffer.getLine(buffer.viewportY + row);
        const text = shown ? shown.translateToString(false) : '';
        if (shown && shown.isWrapped && lines.length > 0) {
          lines[lines.length - 1] += text;
        } else {
          lines.push(text);
        }
      }
      for (let i = 0; i < lines.length; i++) {
        lines[i] = lines[i].trimEnd();
      }
      while (lines.length > 0 && lines[lines.length - 1] === '') {
        lines.pop();
      }
      return lines;
    },
  };
}
