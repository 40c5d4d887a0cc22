// map-explore's own WebAssembly module, run for the page: its output goes to
// a console (read-only: the statements come from the page's field), and
// each statement handed over as one line of standard input is answered with
// what the program wrote for it and the program's record of it (its form,
// answer, the names compared, the trees before and after, each move with
// its tree and its sentence, the node it is about), read from the program
// once it waits for the next line.
import { loadModule, readJson, runModule } from './loader.js';
import { withMoveTrees } from './record-trees.js';

const encoder = new TextEncoder();

// The places where a line may break: each space outside a name's quotes
// and outside a character literal (' ' is a grade, not a gap between
// words), and, for a word longer than a row, before a name's opening
// quote, so that the name itself stays whole. Gives { spaces, quotes }.
function breaks(characters) {
  const spaces = [];
  const quotes = [];
  let inName = false;
  for (let i = 0; i < characters.length; i++) {
    const character = characters[i];
    if (inName && character === '\\') {
      i++;
    } else if (character === '"') {
      if (!inName && i > 0 && characters[i - 1] !== ' ') {
        quotes.push(i);
      }
      inName = !inName;
    } else if (!inName && character === "'") {
      // 'A', '\0' or '\'': the literal is passed whole.
      const end = characters[i + 1] === '\\' ? i + 3 : i + 2;
      if (characters[end] === "'") {
        i = end;
      }
    } else if (!inName && character === ' ' && i > 0) {
      spaces.push(i);
    }
  }
  return { spaces, quotes };
}

// Text (one line or several) with each line longer than the terminal's
// columns broken between words, never inside a name or a literal; the rest
// of a line is indented. A name longer than a whole row is left on a row
// of its own, where the terminal itself must cut it.
export function wrapped(text, columns) {
  return text.split('\n').map(function (line) {
    const rows = [];
    let rest = Array.from(line);
    let indent = '';
    while (indent.length + rest.length > columns) {
      const { spaces, quotes } = breaks(rest);
      const all = [...spaces, ...quotes].sort((a, b) => a - b);
      const fitting = all.filter((at) => indent.length + at <= columns);
      const cut = fitting.length > 0 ? fitting[fitting.length - 1] : all[0];
      if (cut === undefined) {
        break;
      }
      rows.push(indent + rest.slice(0, cut).join(''));
      // A space where the line breaks is not shown; a quote begins the row.
      rest = rest.slice(spaces.includes(cut) ? cut + 1 : cut);
      indent = '  ';
    }
    rows.push(indent + rest.join(''));
    return rows.join('\n');
  }).join('\n');
}

// Starts the program in screen; onProgress hears how far the download has
// come. Resolves, once the program waits for its first line, to
// { record, run(line), cppProgram() }: record, the start's (the tree with
// the lesson's six); run(line) resolves to { out, errors, record, ended }
// once the program has answered that line; cppProgram() gives the lines run
// so far as one C++ program, the bytes that map-explore --cpp writes for
// them.
export async function startExplorer(screen, onProgress) {
  const module = await loadModule('explore/', 'map-explore', onProgress);
  return new Promise(function (resolve, reject) {
    // The line being answered: what the program wrote for it so far.
    let answer = null;
    let started = false;
    // Every line handed to the program, in order: its standard input.
    const typed = [];
    // The last record the program gave, kept once it has ended.
    let last = null;
    const run = runModule(module, {
      print: (text) => {
        screen.terminal.write(wrapped(text, screen.terminal.cols) + '\n');
        answer?.out.push(text);
      },
      // The program's own standard error, in red.
      printErr: (text) => {
        screen.terminal.write(`\x1b[31m${wrapped(text, screen.terminal.cols)}\x1b[0m\n`);
        answer?.errors.push(text);
      },
      onWait: () => {
        last = withMoveTrees(readJson(run, 'statementRecordJson'));
        if (!started) {
          started = true;
          resolve({ record: last, run: answerLine, cppProgram });
          return;
        }
        finish({ record: last, ended: false });
      },
      // The record of the line that ended it (quit, or the end of input),
      // and the session's program, before exit destroys the program's
      // globals.
      onMainReturn: () => {
        last = withMoveTrees(readJson(run, 'statementRecordJson'));
        run.lastProgram = generate();
      },
      onExit: () => finish({ record: last, ended: true }),
      onAbort: () => {
        if (!started) {
          reject(new Error('map-explore stopped with an internal error'));
        }
        const why = 'map-explore stopped with an internal error';
        finish({ record: { ...last, moves: [], unchecked: '', movesLine: null, before: null,
                           interest: null, compared: [], after: { error: why } },
                 ended: true });
      },
    });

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
  });
}
