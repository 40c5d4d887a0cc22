// map-explore's own WebAssembly module, run for the page: its output goes to
// a console (read-only: the statements come from the page's field), and
// each statement handed over as one line of standard input is answered with
// what the program wrote for it and the program's record of it (the tree,
// the names that its search compared and the moves that changed the tree),
// read from the program once it waits for the next line.
import { instantiator, loadModule } from './loader.js';

const encoder = new TextEncoder();

// A line longer than the terminal is broken at a space outside a name's
// quotes, so that no name is cut in two; the rest is indented.
export function wrapped(text, columns) {
  const lines = [];
  let rest = Array.from(text);
  let indent = '';
  while (indent.length + rest.length > columns) {
    let inName = false;
    let cut = -1;
    for (let i = 0; i < rest.length && indent.length + i <= columns; i++) {
      if (inName && rest[i] === '\\') {
        i++;
      } else if (rest[i] === '"') {
        inName = !inName;
      } else if (rest[i] === ' ' && !inName && i > 0) {
        cut = i;
      }
    }
    if (cut < 0) {
      break;
    }
    lines.push(indent + rest.slice(0, cut).join(''));
    rest = rest.slice(cut + 1);
    indent = '  ';
  }
  lines.push(indent + rest.join(''));
  return lines.join('\n');
}

function readJson(run, reader) {
  return JSON.parse(run.UTF8ToString(reader()));
}

// The program's record of a statement, and the parts of it that the page
// takes: the tree after, the names compared, and the moves as { moves: [] },
// { unchecked } or { before, moves }.
function answerOf(record) {
  const moves = record.unchecked ? { unchecked: record.unchecked }
    : record.moves.length > 0 ? { before: record.before, moves: record.moves } : { moves: [] };
  return { tree: record.after, compared: record.compared, moves, record };
}

// Starts the program in screen; onProgress hears how far the download has
// come. Resolves, once the program waits for its first line, to
// { tree, record, run(line), cppProgram() }, where run(line) resolves to
// { out, errors, tree, compared, moves, record, ended } once the program
// has answered that line, record being the program's own record of it (or
// null once the program has ended), and cppProgram() gives the lines run so
// far as one C++ program, the bytes that map-explore --cpp writes for them.
export async function startExplorer(screen, onProgress) {
  const module = await loadModule('explore/', 'map-explore', onProgress);
  return new Promise(function (resolve, reject) {
    // The line being answered: what the program wrote for it so far.
    let answer = null;
    let started = false;
    // Every line handed to the program, in order: its standard input.
    const typed = [];
    const run = {
      running: false,
      instantiateWasm: instantiator(module.compiled),
      onRuntimeInitialized: () => {
        run.running = true;
      },
      print: (text) => {
        screen.terminal.write(wrapped(text, screen.terminal.cols) + '\n');
        answer?.out.push(text);
      },
      // The program's own standard error, in red; the runtime's messages
      // before or after it are for the browser's console.
      printErr: (text) => {
        if (run.running) {
          screen.terminal.write(`\x1b[31m${text}\x1b[0m\n`);
          answer?.errors.push(text);
        } else {
          console.warn(text);
        }
      },
      onWait: () => {
        const record = readJson(run, run._statementRecordJson);
        if (!started) {
          started = true;
          resolve({ tree: record.after, record, run: answerLine, cppProgram });
          return;
        }
        finish({ ...answerOf(record), ended: false });
      },
      // The last look at the roster, and the session's program, before
      // exit destroys the program's globals.
      onMainReturn: () => {
        run.lastTree = readJson(run, run._statementRecordJson).after;
        run.lastProgram = generate();
      },
      onExit: () => {
        run.running = false;
        finish({ tree: run.lastTree || { root: null }, compared: [], moves: { moves: [] },
                 record: null, ended: true });
      },
      onAbort: (what) => {
        run.running = false;
        console.warn(what);
        if (!started) {
          reject(new Error('map-explore stopped with an internal error'));
        }
        finish({ tree: { error: 'map-explore stopped with an internal error' }, compared: [],
                 moves: { moves: [] }, record: null, ended: true });
      },
    };

    function finish(rest) {
      if (answer !== null) {
        const done = answer;
        answer = null;
        done.resolve({ out: done.out, errors: done.errors, ...rest });
      }
    }

    // One statement, as one line of standard input.
    function answerLine(line) {
      return new Promise(function (answered) {
        answer = { out: [], errors: [], resolve: answered };
        typed.push(line);
        run.pressKeys(encoder.encode(`${line}\n`));
      });
    }

    // The program's generator, handed the bytes of its own standard input.
    function generate() {
      const bytes = encoder.encode(typed.map((line) => `${line}\n`).join(''));
      const room = run._sessionInputRoom(bytes.length);
      run.HEAPU8.set(bytes, room);
      return run.UTF8ToString(run._sessionProgram());
    }

    function cppProgram() {
      return run.running ? generate() : run.lastProgram;
    }

    module.create(run);
  });
}
