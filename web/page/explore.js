// "Your own roster": map-explore on the page. Its module is fetched only
// when the learner opens the section or focuses its field. Each statement
// runs in the program; its answer shows in the section's terminal, and the
// roster's tree beside it, with the names its search compared numbered in
// order. Every step is kept: Back and Forward show the tree after any
// earlier statement without running anything. A statement that attached or
// removed a node brings its moves, played once on the figure. "Replay the
// lesson" enters the lesson's own statements, read from the main.cpp shown
// on the page, each with its moves.
// The session is kept in the browser's storage and reopened at the next
// visit, shared as a link, and taken home as a C++ program.
import { startExplorer, wrapped } from './explore-run.js';
import { offerField } from './explore-field.js';
import { movesInWords, offerMoves, setDisabled, wayDown } from './explore-moves.js';
import { comparedItems, statementSaid } from './statement-captions.js';
import { bringIntoView, nodeBox } from './explore-glance.js';
import { keepReplaced, keepStatements, keptStatements, linkedStatements,
         replacedStatements } from './session-keep.js';
import { lessonInsertions, lessonStatements } from './ran.js';
import { copyLink, downloadProgram } from './explore-share.js';
import { createConsole } from './terminal.js';
import { showTree } from './tree.js';

const section = document.getElementById('explore');
const figure = document.getElementById('explore-tree');
const status = document.getElementById('explore-status');
const said = document.getElementById('explore-said');
const stepText = document.getElementById('explore-step');
const back = document.getElementById('explore-back');
const forward = document.getElementById('explore-forward');
const comparedList = document.getElementById('explore-compared');
const moves = offerMoves({
  box: document.getElementById('explore-how'),
  figure,
  list: document.getElementById('explore-moves'),
  position: document.getElementById('explore-move-step'),
  back: document.getElementById('explore-move-back'),
  forward: document.getElementById('explore-move-forward'),
  play: document.getElementById('explore-move-play'),
  speed: document.getElementById('explore-move-speed'),
  player: document.getElementById('explore-player'),
  compared: document.getElementById('explore-compared'),
  note: document.getElementById('explore-moves-note'),
});

// Step 0 is the roster as the program starts; step k the roster after the
// kth statement: { statement, record (the program's record of it), out }.
const steps = [];
let shown = 0;
// The section's terminal: null until first opened, then the promise of it.
let screenReady = null;
// The program, once started: a promise of { run(line) }.
let explorer = null;
// Statements wait their turn: each runs once the one before is answered.
let queue = Promise.resolve();
let field = null;
// The statements typed into the program since it started: the session that
// is kept, shared and downloaded.
const session = [];
// The program last started, which still gives its session's C++ once ended.
let current = null;
// Said once, the first time the browser would not keep the session.
let keepingLost = false;
// While a session is typed in again, it is kept only once it is whole: a
// reload halfway through must not keep half of it.
let keepingPaused = false;
// While a session is typed in again to land on it, the window stays put.
let landing = false;
const bringBack = document.getElementById('explore-bring-back');

function say(text) {
  status.textContent = text;
}

function announce(lines) {
  said.replaceChildren(...lines.map(function (text) {
    const line = document.createElement('p');
    line.textContent = text;
    return line;
  }));
}

// The learner's iterators by the node each points to, as the record gives
// them: the names at one node joined by spaces (roster.end() and an
// iterator made invalid point to no node).
function iteratorsAt(record) {
  const at = new Map();
  for (const { name, key, valid } of record.iterators ?? []) {
    if (valid && key !== null) {
      at.set(key, at.has(key) ? `${at.get(key)} ${name}` : name);
    }
  }
  return at;
}

// Shows step k, from its record: its tree (gliding from the one shown
// before), its compared names, its moves and the statement that made it;
// play: play the moves, as after the statement ran. Its caption names the
// change from step k - 1 to step k, whichever step was shown before: Back
// and Forward tell each statement's own work. Returns { caption, played }:
// that caption, and a promise that settles once the moves have played.
function show(k, play = false) {
  const { record, statement } = steps[k];
  const drawn = steps[shown] && shown !== k ? steps[shown].record.after : null;
  const { caption, changes } = statementSaid(record, k > 0 ? steps[k - 1].record.after : null);
  const marks = { caption, changes, compared: record.compared,
                  focus: record.interest === null ? null : record.interest.key,
                  iterators: iteratorsAt(record) };
  // Without steps, the search's numbers are drawn on the tree after only
  // where they are a way down it.
  const view = moves.show(record, { ...marks, drawn, play }) || {
    caption: showTree(figure, record.after, drawn, {
      ...marks, compared: wayDown(record.after, record.compared) ? record.compared : [] }),
    played: Promise.resolve(),
  };
  shown = k;
  comparedList.replaceChildren(...comparedItems(record).map(function (text) {
    const item = document.createElement('li');
    item.textContent = text;
    return item;
  }));
  comparedList.hidden = record.compared.length === 0;
  const n = steps.length - 1;
  stepText.textContent = k === 0 ? `Step 0 of ${n}: the roster as map-explore starts`
                                 : `Step ${k} of ${n}: ${statement}`;
  setDisabled(back, k === 0, forward);
  // At the last step the focus goes on to the field, for the next
  // statement, never back.
  setDisabled(forward, k === n, document.getElementById('explore-input'));
  return view;
}

// What the status says of a step shown again with Back or Forward.
function stepStatus(k) {
  if (k === 0) {
    return 'Step 0: the roster as map-explore starts, before any statement.';
  }
  return steps[k].record.refusal !== null
    ? `Step ${k}: map-explore refused the line: the map is unchanged.`
                          : `Step ${k}: the tree as the statement left it.`;
}

// Back and Forward: another step, and what it was, said once.
function showAgain(k) {
  const { caption } = show(k);
  say(stepStatus(k));
  announce([stepText.textContent, caption]);
}

// The section's terminal, made once, when the section is first opened.
function sectionConsole() {
  if (screenReady === null) {
    // Ten rows: the latest answers, with the tree beside or below them in view.
    screenReady = createConsole(document.getElementById('explore-terminal'),
                                { accepting: () => false, key: () => {} },
                                { readOnly: true, rows: 10,
                                  transcript: document.getElementById('explore-transcript') });
  }
  return screenReady;
}

function start() {
  if (explorer === null) {
    say('Loading map-explore…');
    explorer = sectionConsole().then(
      (screen) => startExplorer(screen, (far) => say(`Loading map-explore… ${far}`))).then(
      function (program) {
        steps.length = 0;
        steps.push({ statement: '', record: program.record, out: [] });
        shown = 0;
        session.length = 0;
        current = program;
        show(0);
        say('Ready: type a statement, or choose an example.');
        return program;
      },
      function (error) {
        explorer = null;
        say(`map-explore could not be loaded: ${error.message}. Open the section again to retry.`);
        throw error;
      });
  }
  return explorer;
}

// Where the terminal shows a statement and its answer (lines): the rows
// they were written in, the last ones written, as the terminal draws them.
function answerBox(screen, lines) {
  const element = document.getElementById('explore-terminal');
  const box = element.getBoundingClientRect();
  const { terminal } = screen;
  // Each line takes the rows it was written in, broken between words.
  const rows = lines.reduce((sum, line) => sum + wrapped(line, terminal.cols).split('\n').length,
                            0);
  const drawn = Array.from(element.querySelectorAll('.xterm-rows > div'));
  let last = drawn.length - 1;
  while (last >= 0 && drawn[last].textContent.trim() === '') {
    last--;
  }
  if (last < 0) {
    return box;
  }
  const first = drawn[Math.max(0, last - rows + 1)].getBoundingClientRect();
  return { top: first.top, bottom: drawn[last].getBoundingClientRect().bottom };
}

// Runs one statement on the latest map, as its next step; untilPlayed: the
// promise settles only once its moves have played.
async function enter(statement, untilPlayed = false) {
  const program = await start();
  const screen = await sectionConsole();
  const earlier = shown < steps.length - 1 ? shown : null;
  const latest = steps.length - 1;
  // Echoed as the program's own lines are written: broken between words,
  // never inside a name.
  const echo = wrapped(`roster> ${statement}`, screen.terminal.cols);
  screen.terminal.write(`\x1b[2mroster>\x1b[0m${echo.slice('roster>'.length)}\n`);
  const answer = await program.run(statement);
  const { record } = answer;
  const refused = record.refusal !== null;
  steps.push({ statement, record, out: answer.out });
  const view = show(steps.length - 1, true);
  session.push(statement);
  const kept = keepingPaused || keepStatements(session);
  field.answered(statement, refused);
  let note = refused ? 'map-explore refused the line: the map is unchanged.' : 'Done.';
  if (earlier !== null) {
    note = `Step ${earlier} was shown; the statement ran on the latest map, after step ` +
      `${latest}. ${note}`;
  }
  if (answer.ended) {
    explorer = null;
    note = 'map-explore has ended; the next statement starts it anew, with the lesson\'s six.';
  }
  if (!kept && !keepingLost) {
    keepingLost = true;
    note += ' This browser does not keep the session (its storage is full or turned off): ' +
      'a reload starts afresh, but Copy link keeps it.';
  }
  // The answer, the node it is about and the caption in the window at once
  // (at least the caption's first line, on a small screen), and again once
  // the moves have played, whose captions differ in length.
  const glance = function () {
    const caption = figure.querySelector('figcaption').getBoundingClientRect();
    const line = parseFloat(getComputedStyle(figure.querySelector('figcaption')).lineHeight);
    bringIntoView([answerBox(screen, [`roster> ${statement}`, ...answer.out, ...answer.errors]),
                   record.interest === null ? null : nodeBox(figure, record.interest.key),
                   { top: caption.top, bottom: caption.top + (line || 24) }, caption]);
  };
  // Measured as the next frame is laid out, with the rest of the page; a
  // session typed in as the page lands leaves the window where landing puts it.
  if (!landing) {
    requestAnimationFrame(glance);
    view.played.then(() => requestAnimationFrame(glance));
  }
  say(note);
  // The moves in words once, where the program wrote its moves line, which
  // the record holds as the program printed it.
  const line = record.movesLine;
  const words = movesInWords(record);
  const out = line !== null && answer.out.includes(line)
    ? answer.out.flatMap((text) => (text === line ? words : [text])) : [...answer.out, ...words];
  announce([...out, ...answer.errors, view.caption]);
  if (untilPlayed) {
    await view.played;
  }
}

function enterInTurn(statement, untilPlayed = false) {
  queue = queue.then(() => enter(statement, untilPlayed)).catch((error) => console.warn(error));
  return queue;
}

// A fresh map-explore, with the lesson's six and no step: the old program is
// let go, waiting for a line that never comes.
async function startAnew() {
  await explorer?.catch(() => {});
  explorer = null;
  (await sectionConsole()).clear();
  await start();
}

// Types statements into a fresh program one by one, as the field would,
// and then says what was done. options.played: each statement's moves play
// before the next runs; options.land: once done, the field and the status
// are brought into the window (a reload, a link), and the window does not
// follow each statement on the way.
function typeSession(statements, done, options = {}) {
  queue = queue.then(function () {
    keepingPaused = true;
    landing = !!options.land;
    return startAnew();
  }).catch((error) => console.warn(error));
  // A program's statements replayed (options.untilThrown) end where its run
  // did: at one that threw, whose block the program left for its handler.
  let threw = null;
  for (const [index, statement] of statements.entries()) {
    queue = queue.then(async function () {
      if (threw === null) {
        await enter(statement, !!options.played);
        const { record } = steps[steps.length - 1];
        if (options.untilThrown && record.thrown !== null) {
          threw = `${statement} threw ${record.thrown}, as it did in the program: the ` +
            `${statements.length - 1 - index} after it did not run.`;
        }
      }
    }).catch((error) => console.warn(error));
  }
  queue = queue.then(function () {
    keepingPaused = false;
    landing = false;
    // A program that could not start typed nothing: the kept session stays.
    if (session.length > 0 || statements.length === 0) {
      keepStatements(session);
    }
    say(threw === null ? done : `${done} ${threw}`);
    if (options.land) {
      // Opened by a link or a reload, the explorer has the focus in its
      // field: a letter typed is typed there, and does not go on with the
      // lesson.
      document.getElementById('explore-input').focus({ preventScroll: true });
      bringIntoView([document.getElementById('explore-form').getBoundingClientRect(),
                     status.getBoundingClientRect()]);
    }
  });
}

// The session as it is now: the one typed, or, before the program has
// typed anything at this visit, the one kept from the last.
function sessionNow() {
  return session.length > 0 || current !== null ? session.slice() : keptStatements();
}

// Shows, while a replaced session is kept aside, the one button that
// brings it back.
function offerBringBack() {
  const replaced = replacedStatements();
  bringBack.parentElement.hidden = replaced.length === 0;
  bringBack.textContent = `Bring back the session replaced (${replaced.length} ` +
    `${replaced.length === 1 ? 'statement' : 'statements'})`;
}

// A link or a replay takes the session's place: the session it replaces is
// kept aside first (if it holds anything else), with a button to bring it
// back, so that no session is lost without asking.
function replaceSession(statements, done, options) {
  const replaced = sessionNow();
  if (replaced.length > 0 && JSON.stringify(replaced) !== JSON.stringify(statements)) {
    keepReplaced(replaced);
    done += ` Your earlier session (${replaced.length} ` +
      `${replaced.length === 1 ? 'statement' : 'statements'}) is kept: "Bring back" reopens it.`;
  }
  offerBringBack();
  typeSession(statements, done, options);
}

// A link's statements replace the session; a link that cannot be run, or
// holds no statement, changes nothing. Either way the fragment is dropped,
// so that a reload reopens the session as it is by then, from storage.
// Returns null once the link's statements are on their way, else what to
// say of the link ('' for none).
function openLink() {
  const linked = linkedStatements(window.location.hash);
  if (linked === null) {
    return '';
  }
  window.history.replaceState(null, '', window.location.pathname + window.location.search);
  section.open = true;
  if (linked.error) {
    return linked.error;
  }
  const count = linked.statements.length;
  if (count === 0) {
    return 'This link holds no statement: nothing was run, and the session is as it was.';
  }
  replaceSession(linked.statements, `The link's ${count} ` +
    `${count === 1 ? 'statement' : 'statements'} ran: Back goes through each step.`,
  { land: true });
  return null;
}

section.addEventListener('toggle', function () {
  if (section.open) {
    start().catch(() => {});
  }
});
// The field is inside the section: focused, the section is open.
section.addEventListener('focusin', function () {
  if (section.open) {
    start().catch(() => {});
  }
});

field = offerField(document.getElementById('explore-form'),
                   document.getElementById('explore-input'),
                   section.querySelectorAll('#explore-examples button'), enterInTurn);
document.getElementById('explore-to-field').addEventListener('click', function () {
  const input = document.getElementById('explore-input');
  input.focus({ preventScroll: true });
  bringIntoView([document.getElementById('explore-form').getBoundingClientRect(),
                 status.getBoundingClientRect()]);
});
back.addEventListener('click', () => showAgain(shown - 1));
forward.addEventListener('click', () => showAgain(shown + 1));
document.getElementById('explore-copy-link').addEventListener('click', async function () {
  say(await copyLink(session.slice(), document.getElementById('explore-link')));
});
document.getElementById('explore-download').addEventListener('click', async function () {
  await queue;
  const program = current ?? await start();
  downloadProgram(program.cppProgram());
  say('The session as a C++ program: roster-session.cpp.');
});
// Once the statement before has run: it keeps the session it ran in.
document.getElementById('explore-start-over').addEventListener('click', function () {
  queue = queue.then(function () {
    keepStatements([]);
    return startAnew();
  }).then(() => say('Started over: the lesson\'s six, nothing kept.'))
    .catch((error) => console.warn(error));
});
window.addEventListener('hashchange', function () {
  const unrun = openLink();
  if (unrun) {
    queue = queue.then(start).then(() => say(unrun)).catch(() => say(unrun));
  }
});
// The lesson's six insertions on a cleared roster (and, with all, its
// grade change and erase too), each played with its moves before the next
// runs, in a session of their own: the learner's is kept aside.
export function replayLesson(all = false) {
  const listing = document.querySelector('#source [data-file="main.cpp"]');
  const statements = all ? lessonStatements(listing) : lessonInsertions(listing);
  replaceSession(['roster.clear();', ...statements],
                 all ? 'The lesson\'s statements ran again on a cleared roster: Back goes ' +
                       'through each step.'
                     : `The lesson's ${statements.length} insertions ran again on a cleared ` +
                       'roster: Back goes through each step.', { played: true, untilThrown: true });
  return queue;
}
document.getElementById('explore-replay').addEventListener('click', () => replayLesson(true));
// The session replaced and the session now change places: either is one
// button away from the other.
bringBack.addEventListener('click', function () {
  const replaced = replacedStatements();
  keepReplaced(sessionNow());
  offerBringBack();
  typeSession(replaced, `Your session of ${replaced.length} ` +
    `${replaced.length === 1 ? 'statement' : 'statements'} is back: Back goes through each step.`);
});
offerBringBack();
// This script is fetched when the section is first opened, after that
// toggle: the program starts now, with the session of a link, or else the
// one kept from the last visit.
const unrun = openLink();
if (unrun !== null) {
  const kept = keptStatements();
  if (kept.length > 0) {
    const done = `The session kept from the last visit (${kept.length} ` +
      `${kept.length === 1 ? 'statement' : 'statements'}) ran again: Back goes through each ` +
      'step; Start over clears it.';
    typeSession(kept, unrun ? `${unrun} ${done}` : done, { land: true });
  } else if (section.open) {
    start().then(() => unrun && say(unrun)).catch(() => {});
  }
}
