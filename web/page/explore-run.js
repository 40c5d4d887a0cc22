// map-explore's own WebAssembly module, run for the page: its output goes to
// a console (read-only: the statements come from the page's field), and
// each statement handed over as one line of standard input is answered with
// what the program wrote for it, the roster's tree, the names that its
// search compared and the moves that changed the tree, read from the
// program once it waits for the next line.
import { instantiator, loadModule } from './loader.js';

const encoder = new TextEncoder();

function readJson(run, reader) {
  return JSON.parse(run.UTF8ToString(reader()));
}

// Starts the program in screen; onProgress hears how far the download has
// come. Resolves, once the program waits for its first line, to
// { tree, run(line) }, where run(line) resolves to { out, errors, tree,
// compared, moves, ended } once the program has answered that line.
export async function startExplorer(screen, onProgress) {
  const module = await loadModule('explore/', 'map-explore', onProgress);
  return new Promise(function (resolve, reject) {
    // The line being answered: what the program wrote for it so far.
    let answer = null;
    let started = false;
    const run = {
      running: false,
      instantiateWasm: instantiator(module.compiled),
      onRuntimeInitialized: () => {
        run.running = true;
      },
      print: (text) => {
        screen.terminal.write(text + '\n');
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
        const tree = readJson(run, run._rosterTree);
        if (!started) {
          started = true;
          resolve({ tree, run: answerLine });
          return;
        }
        // A refused line runs nothing: the names noted are another statement's.
        const compared = answer.errors.length > 0 ? [] : readJson(run, run._comparedNamesJson);
        finish({ tree, compared, moves: readJson(run, run._movesJson), ended: false });
      },
      // The last look at the roster, before exit destroys it.
      onMainReturn: () => {
        run.lastTree = readJson(run, run._rosterTree);
      },
      onExit: () => {
        run.running = false;
        finish({ tree: run.lastTree || { root: null }, compared: [], moves: { moves: [] },
                 ended: true });
      },
      onAbort: (what) => {
        run.running = false;
        console.warn(what);
        if (!started) {
          reject(new Error('map-explore stopped with an internal error'));
        }
        finish({ tree: { error: 'map-explore stopped with an internal error' }, compared: [],
                 moves: { moves: [] }, ended: true });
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
        run.pressKeys(encoder.encode(`${line}\n`));
      });
    }

    module.create(run);
  });
}
