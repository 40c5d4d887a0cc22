// The web page around the lesson: it runs a lesson's WebAssembly module in
// the terminal, says in the status line what the lesson is doing, shows the
// roster's tree and the lines that ran at each pause, gives the screen's
// text to screen readers, and offers Continue for those without a keyboard.
// Try it yourself runs another lesson's module (an experiment's), whose
// source the page shows by then. The page's one module script: it imports
// what the lesson's first screen needs, and the rest once the lesson waits
// at its first pause (fetchTheRest).
import { loadModule, runModule } from './loader.js';
import { addedAfterKey, listedButErased, pauseSaid, promptCutsAName } from './captions.js';
import { comingInserts, countPauses, lessonNames, listingPredatesErase } from './ran.js';
import { markEndLines, markRanLines } from './ran.js';
import { nodesOf } from './tree-nodes.js';
import { showRanExcerpt } from './ran-excerpt.js';
import { showTree } from './tree.js';
import { bringIntoView, nodeBox } from './explore-glance.js';
import { createConsole } from './terminal.js';

const status = document.getElementById('status');
const screenText = document.getElementById('screen-text');
const figure = document.getElementById('tree');
const continueButton = document.getElementById('continue');
const ranLines = document.getElementById('ran-lines');
// On a touch screen a focused terminal brings up the keyboard: leave the
// focus where the learner put it.
const touch = window.matchMedia('(pointer: coarse)').matches;

// The module that runs: '' for the lesson as shipped.
let folder = '';
// The run that takes the keys, once its program runs; null when none does.
let lesson = null;
// Each start counts: a load that finishes after a newer start is dropped.
let starts = 0;
// The tree last drawn, which the next one glides from.
let drawnTree = null;
// A pause that never came: the program ended before main returned.
const LOST = { tree: { root: null }, size: 0, height: 0, inserted: [], changed: [], erase: null };

// The terminal, once it has started (after the page's first paint, its
// widget evaluated in a task of its own: terminal.js).
let screen = null;
const screenReady = createConsole(document.getElementById('terminal'), {
  accepting: () => lesson !== null && lesson.running,
  key: (byte) => {
    lesson.waiting = false;
    lesson.pressKeys([byte]);
  },
}).then((ready) => {
  screen = ready;
});

function say(text) {
  status.textContent = text;
}

// The pauses shown, one after another: each waits for the one before.
let pausesShown = Promise.resolve();
// Whether the records of the pauses after the first have been asked for.
let stepsAsked = false;

// Once the terminal shows it all, at a pause or at the end: the tree and
// the lines that ran (markLines) are shown, and the screen and the tree's
// caption are announced at once. pause: the lesson module's tree and what
// changed since the pause before; coming: whether the lines that the next
// key runs insert; listed: whether the screen's listing predates an erase.
// After the first pause, the records of the statements that ran are
// fetched (lesson-steps.js): the caption is theirs, and the player steps
// through them; where there are none that are the lesson's, the caption
// tells what changed between the two real trees.
function showPause(run, markLines, pause, { coming, listed }, then) {
  screen.afterOutput(function () {
    const rows = screen.screenLines();
    stepsAsked ||= run.pauses.length > 1;
    const steps = stepsAsked ? import('./lesson-steps.js')
      .then((module) => module.stageShown(run, source()))
      .catch((error) => console.warn(error)) : null;
    pausesShown = pausesShown.then(() => steps).then((stage) => {
      if (lesson === run || !run.running) {
        showPauseNow(rows, stage, pause, { coming, listed }, markLines, then);
      }
    });
  });
}

// Shows the pause at once: rows, the screen's rows as the pause came; stage,
// its records (lesson-steps.js), or null.
function showPauseNow(rows, stage, pause, { coming, listed }, markLines, then) {
  const { tree } = pause;
  const { caption, changes } = stage?.said ?? pauseSaid(pause);
  // Where the screen and the map seem to disagree, the caption says why.
  const note = addedAfterKey(tree, coming) || listedButErased(pause, listed) ||
    promptCutsAName(tree, rows);
  // The node the key changed: the one inserted or whose grade changed,
  // when it is one alone, or, after an erase, the one now in its place.
  const heir = pause.erase !== null && pause.erase.interest !== null
    ? pause.erase.interest.key : null;
  const moved = heir ?? (changes.size === 1 ? [...changes.keys()][0] : null);
  const marks = { changes, focus: moved ?? undefined,
                  caption: note === null ? caption : `${caption} ${note}` };
  const summary = stage ? stage.show(figure, tree, drawnTree, marks, note)
    : showTree(figure, tree, drawnTree, marks);
  if (moved !== null) {
    scrollToNode(moved);
  }
  const keyed = drawnTree !== null;
  drawnTree = tree;
  offerHowAdded(tree);
  markLines();
  showRanExcerpt(ranLines, source());
  // At the first pause too, where the tree stands below the terminal: the
  // learner sees the prompt, Continue and the tree that the key will fill.
  if (keyed || treeBelow()) {
    showWhatTheKeyDid(moved ?? tree.root?.key ?? null, keyed);
  }
  const lines = rows.filter((text) => text.trim() !== '');
  lines.push(summary);
  screenText.replaceChildren(...lines.map(function (text) {
    const line = document.createElement('p');
    line.textContent = text;
    return line;
  }));
  then();
}

// A tree wider than its figure scrolls sideways to the node, if it is not
// in view already.
function scrollToNode(key) {
  const scroller = figure.querySelector('.tree-scroll');
  const box = nodeBox(figure, key);
  const shown = scroller.getBoundingClientRect();
  if (box !== null && (box.left < shown.left || box.right > shown.right)) {
    scroller.scrollLeft += (box.left + box.right) / 2 - (shown.left + shown.right) / 2;
  }
}

// After a key, what it did is in the window with no scroll of the
// learner's: beside the terminal, the terminal and every line that ran;
// below it (a phone, a small window), the terminal's prompt row, Continue
// and the tree, whole or at the node the key changed (key, or null). At
// the first pause (keyed false) the page is scrolled, never laid out anew.
function showWhatTheKeyDid(key, keyed) {
  const box = (element) => element.getBoundingClientRect();
  placeTree(keyed);
  if (treeBelow()) {
    // The terminal's last written row, where the lesson asks for a key,
    // first: then Continue, and the tree at its node.
    const rows = Array.from(document.querySelectorAll('#terminal .xterm-rows > div'))
      .filter((row) => row.textContent.trim() !== '');
    bringIntoView([rows.length > 0 ? box(rows[rows.length - 1]) : null, box(continueButton),
                   key === null ? null : nodeBox(figure, key),
                   box(figure.querySelector('svg'))]);
  } else {
    bringIntoView([box(document.getElementById('terminal')), box(ranLines)]);
  }
}

// "How were these six added?" is offered only over the lesson's own six:
// the tree holds exactly the names that the listing's insertions add.
const howAdded = document.getElementById('tree-how');
function offerHowAdded(tree) {
  const names = lessonNames(source());
  const keys = new Set(nodesOf(tree).keys());
  const six = names.length > 0 && keys.size === names.length &&
    names.every((name) => keys.has(name));
  if (!six && document.activeElement === howAdded) {
    (continueButton.disabled ? document.getElementById('start-again') : continueButton).focus();
  }
  howAdded.parentElement.hidden = !six;
}

// Continue, once the run has ended: disabled, and if it had the focus, the
// focus goes on to Start again rather than to nowhere.
function endContinue() {
  const focused = document.activeElement === continueButton;
  continueButton.disabled = true;
  if (focused) {
    document.getElementById('start-again').focus();
  }
}

// The listing of main.cpp: the lesson's, or the experiment's shown instead.
function source() {
  return document.querySelector('#source [data-file="main.cpp"]');
}

async function start() {
  const attempt = ++starts;
  lesson = null;
  drawnTree = null;
  continueButton.disabled = false;
  say('Loading the lesson…');
  // The module downloads and compiles while the terminal starts.
  const loading = loadModule(folder, 'map-lesson', (far) => {
    if (attempt === starts) {
      say(`Loading the lesson… ${far}`);
    }
  });
  await screenReady;
  if (attempt === starts) {
    screen.clear();
  }
  let module;
  try {
    module = await loading;
  } catch (error) {
    if (attempt === starts) {
      say(`The lesson could not be loaded: ${error.message}. Start again tries once more.`);
    }
    fetchTheRest();
    return;
  }
  if (attempt !== starts) {
    return;
  }
  // The pauses are the source's own reads of one key.
  const listing = source();
  const pauses = countPauses(listing);
  const run = runModule(module, {
    print: (text) => {
      if (lesson === run) {
        screen.terminal.write(text + '\n');
      }
    },
    // The program's own standard error belongs on the screen.
    printErr: (text) => {
      if (lesson === run) {
        screen.terminal.write(text + '\n');
        (run.errors ??= []).push(text);
      }
    },
    onWait: (read) => {
      if (lesson === run) {
        const text = run.UTF8ToString(run._pauseJson());
        run.pauses.push(text);
        showPause(run, () => markRanLines(listing, read), JSON.parse(text),
                  { coming: comingInserts(listing, read),
                    listed: listingPredatesErase(listing, read) },
                  () => {
                    run.waiting = true;
                    say(`Waiting for a key at pause ${read} of ${pauses}.`);
                    fetchTheRest();
                  });
      }
    },
    // The last look at the roster, before exit destroys it, and how many
    // keys the program read: where the end's lines start.
    onMainReturn: (code, reads) => {
      run.lastPause = run.UTF8ToString(run._pauseJson());
      run.reads = reads;
    },
    onExit: (code) => {
      if (lesson === run) {
        lesson = null;
        // Nothing is left to continue: Start again is what comes next.
        endContinue();
        if (run.lastPause) {
          run.pauses.push(run.lastPause);
        }
        showPause(run, () => markEndLines(listing, run.reads, code),
                  run.lastPause ? JSON.parse(run.lastPause) : LOST,
                  { coming: false, listed: listingPredatesErase(listing, run.reads + 1) },
                  () => {
                    say(`The lesson has ended (exit status ${code}).`);
                    if (code !== 0) {
                      // A changed lesson that failed: the tree's caption
                      // says how it ended, in the program's own words.
                      const said = run.errors.filter((text) => text.trim() !== '').pop();
                      const caption = figure.querySelector('figcaption');
                      caption.textContent += said === undefined
                        ? ` The lesson ended with exit status ${code}.`
                        : ` The lesson ended with exit status ${code}, after "${said.trim()}".`;
                    }
                    fetchTheRest();
                  });
      }
    },
    onAbort: () => {
      if (lesson === run) {
        lesson = null;
        endContinue();
        say('The lesson stopped with an internal error. Start again runs it anew.');
        fetchTheRest();
      }
    },
  });
  run.errors ??= [];
  // Each pause as the lesson's module wrote it, its real tree first.
  run.pauses = [];
  lesson = run;
  if (!touch) {
    screen.terminal.focus();
  }
}

// Continue is the Enter key for those without one: the same key, sent
// through the terminal as if typed there.
continueButton.addEventListener('click', function () {
  if (screen !== null) {
    screen.terminal.input('\r');
  }
});
// While the lesson waits, a printable key continues it wherever the focus
// is (on Continue after a click, on a listing, on the page), as the
// terminal would take it; but not in a text field, where it is typed, and
// not in the explorer or Check yourself, which run programs of their own.
// Space on a button presses that button, and does nothing more.
function continuesLesson(event) {
  const target = event.target;
  return lesson !== null && lesson.waiting && screen !== null && !event.defaultPrevented &&
    event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey &&
    !target.closest('#terminal, #explore, #check, input, textarea, select, [contenteditable]') &&
    !(event.key === ' ' && target.closest('button, a, summary'));
}
document.addEventListener('keydown', function (event) {
  if (continuesLesson(event)) {
    event.preventDefault();
    screen.terminal.input(event.key);
  }
});
document.getElementById('start-again').addEventListener('click', start);
start();

// The introduction says where the tree is: beside the terminal on a wide
// screen; below the lines that ran where the two do not fit side by side;
// on a narrow one right under it, with Continue, and the lines that ran
// after the tree, so that one look after a key takes in the tree.
const runArea = document.querySelector('.run');
const treeWhere = document.getElementById('tree-where');
const excerpt = document.querySelector('.ran-excerpt');
const narrow = window.matchMedia('(max-width: 40rem)');
function treeBelow() {
  return figure.getBoundingClientRect().top >=
    document.getElementById('terminal').getBoundingClientRect().bottom - 1;
}
// Where the tree cannot stand beside the terminal (a phone, a small
// window), it comes right under it, before the lines that ran: after a key,
// the terminal's prompt row, Continue and the tree are in view together.
function placeTree(keyed = false) {
  // Moved under the tree of a small window only after a key, so that the
  // page does not move as it starts.
  const below = narrow.matches || (treeBelow() && (keyed || excerpt.previousElementSibling ===
                                                   figure));
  if (below && excerpt.previousElementSibling !== figure) {
    figure.after(excerpt);
  } else if (!below && excerpt.parentElement !== runArea) {
    runArea.append(excerpt);
  }
  // The page's style sheet has chosen the words by the screen's width
  // already, for the first paint: they change only where the tree went
  // elsewhere, so that the page below does not move as it starts.
  let words = 'beside it';
  if (treeBelow()) {
    words = excerpt.previousElementSibling === figure ? 'right under it, before those lines,'
      : 'below them';
  }
  if (treeWhere.innerText !== words) {
    treeWhere.textContent = words;
  }
}
// Placed in the first frame, where the page is laid out anyway: as this
// script runs, reading where the tree is would lay the page out then, in
// the same long task as the script.
requestAnimationFrame(() => placeTree());
window.addEventListener('resize', () => placeTree());

// A lesson chosen further down the page runs where the learner can see it:
// the run is scrolled to its top, so that the terminal, Continue and the
// status are in the window, though all the lines that ran below them may
// not be (and the terminal takes the keys once the run starts, as at the
// first load).
function runChosen(moduleFolder) {
  folder = moduleFolder;
  start();
  runArea.scrollIntoView({ block: 'start' });
}

// "Your own roster" is fetched, its scripts and map-explore's module alike,
// only when the learner opens it: the lesson's first load carries none of it.
// Until its script has come, the field's Enter must not send the form away.
const explorer = document.getElementById('explore');
explorer.addEventListener('submit', (event) => event.preventDefault());

// The style of the sections' insides (sections.css), which the lesson's
// first screen does not need: asked for once, the first time a section
// opens or the lesson waits at its first pause. Settles once the sheet
// applies, or could not be had (the section then works unstyled).
let sectionsStyled = null;
function styleSections() {
  if (sectionsStyled === null) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = 'sections.css';
    sectionsStyled = new Promise(function (resolve) {
      link.addEventListener('load', resolve);
      link.addEventListener('error', resolve);
    });
    document.head.append(link);
  }
  return sectionsStyled;
}

// A section fetched only when opened: its script is imported at the first
// toggle (or at once if it was opened before this script ran). A browser
// keeps a failed import as failed: a retry asks under a new address.
// what: what the section loads, as its status names it ("map-explore").
// styled: the section's insides are styled by sections.css, which its
// script waits for. Returns open(), which imports the script if the section
// is open and gives the promise of the script's module (undefined if it
// failed), or null.
function fetchWhenOpened(details, script, statusId, what, styled = false) {
  let tries = 0;
  // null until asked for, then the promise of the import.
  let imported = null;
  // The section's forms wait in templates until it is first opened: as the
  // page finishes loading, Chromium looks over its forms (for autofill), and
  // a form in a closed section costs it the style and layout of the whole
  // section, in the task that runs this script. They are put in place as
  // the section opens, before it is drawn open (a mutation observer's
  // callback runs before the next frame), and before its script runs.
  function placeForms() {
    if (details.open) {
      details.querySelectorAll('template')
        .forEach((template) => template.replaceWith(template.content));
    }
  }
  new MutationObserver(placeForms).observe(details, { attributeFilter: ['open'] });
  function open() {
    if (!details.open || imported !== null) {
      return imported;
    }
    placeForms();
    const status = document.getElementById(statusId);
    status.textContent = `Loading ${what}…`;
    const address = tries === 0 ? script : `${script}?try=${tries}`;
    tries++;
    // Such a section's script measures what it draws (a terminal, a tree):
    // it runs once the section has its style.
    const ready = styled ? styleSections() : Promise.resolve();
    imported = ready.then(() => import(address)).catch(function (error) {
      console.warn(error);
      imported = null;
      status.textContent =
        `${what} could not be loaded: check the connection. Open the section again to retry.`;
    });
    return imported;
  }
  details.addEventListener('toggle', open);
  // Opened before this script ran, it had no one to tell.
  open();
  return open;
}
// A link to a session, or a session kept from the last visit, opens it.
// A link to a round of Check yourself lands on that round: the kept
// session waits, kept, for the explorer's next opening.
function openAskedExplorer({ explorerAsked, linkedStatements }) {
  if (explorerAsked() && !/^#check=/.test(window.location.hash)) {
    explorer.open = true;
  }
  window.addEventListener('hashchange', function () {
    if (linkedStatements(window.location.hash) !== null) {
      explorer.open = true;
    }
  });
}
const openExplorer = fetchWhenOpened(explorer, './explore.js', 'explore-status', 'map-explore',
                                    true);
// "How were these six added?": the lesson's statements replayed in the
// explorer, each with the moves that built the tree.
document.getElementById('tree-how').addEventListener('click', function () {
  explorer.open = true;
  const script = openExplorer();
  explorer.querySelector('summary').focus({ preventScroll: true });
  explorer.scrollIntoView({ block: 'start' });
  script?.then((module) => module?.replayLesson());
});

// "Check yourself" likewise; a link to a round (#check=SEED, with the kinds
// it practises or leans toward after it) opens it.
const check = document.getElementById('check');
function openLinkedRound() {
  if (/^#check=\d{1,9}(&|$)/.test(location.hash)) {
    check.open = true;
  }
}
openLinkedRound();
window.addEventListener('hashchange', openLinkedRound);
fetchWhenOpened(check, './check.js', 'check-status', 'Check yourself', true);

// What the lesson's first screen does not need, fetched once the lesson
// waits at its first pause (or has ended or failed before it): Try it
// yourself's list, the explorer's kept session, the captions of the later
// pauses, the style of the sections' insides, the worker that keeps the
// page for use without a network, and the manifest, with its icons, that
// makes the page installable.
let restFetched = false;
function fetchTheRest() {
  if (restFetched) {
    return;
  }
  restFetched = true;
  // In a task of its own, once the pause has been shown and announced.
  setTimeout(function () {
    import('./experiments.js').then(({ offerExperiments }) => offerExperiments(runChosen))
      .catch((error) => console.warn(error));
    import('./session-keep.js').then(openAskedExplorer).catch((error) => console.warn(error));
    import('./offline.js').then(({ keepForOffline }) => keepForOffline())
      .catch((error) => console.warn(error));
    styleSections();
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
  });
}

// "What a search costs" likewise: its scripts, its module and its chart are
// fetched once it is opened; a link to #cost (as the explorer's) opens it.
const cost = document.getElementById('cost');
function openLinkedCost() {
  if (location.hash === '#cost') {
    cost.open = true;
  }
}
openLinkedCost();
window.addEventListener('hashchange', openLinkedCost);
fetchWhenOpened(cost, './cost/cost.js', 'cost-status', 'What a search costs');
