// "Check yourself": a round of ten questions about a real map, each graded
// by map-explore itself. Every question runs in a fresh map-explore: its
// setup is typed into it, then the statement asked about; the program's
// answer, the names its search compared, its tree and its moves are the
// truth, which the learner's choice is compared with. The round comes from
// a seed, shown and put into the page's address (#check=SEED), so that a
// teacher can give a class the same round. Scores stay in this browser.
import { KIND_NAMES, choicesFor, nameLiteral, planRound, printedValue } from './check-questions.js';
import { movesInWords, offerMoves } from './explore-moves.js';
import { statementSaid } from './captions.js';
import { startExplorer } from './explore-run.js';
import { createConsole } from './terminal.js';
import { showTree } from './tree.js';

const section = document.getElementById('check');
const status = document.getElementById('check-status');
const roundBox = document.getElementById('check-round');
const seedText = document.getElementById('check-seed');
const questionBox = document.getElementById('check-question');
const numberText = document.getElementById('check-number');
const setupText = document.getElementById('check-setup');
const askText = document.getElementById('check-ask');
const figure = document.getElementById('check-tree');
const choicesBox = document.getElementById('check-choices');
const feedback = document.getElementById('check-feedback');
const next = document.getElementById('check-next');
const endBox = document.getElementById('check-end');
const scoreText = document.getElementById('check-score');
const scoresList = document.getElementById('check-scores');
const said = document.getElementById('check-said');
const terminalBox = document.getElementById('check-terminal');
// The statement's moves, drawn into the question's own figure.
const moves = offerMoves({
  box: document.getElementById('check-how'),
  figure,
  list: document.getElementById('check-moves'),
  position: document.getElementById('check-move-step'),
  back: document.getElementById('check-move-back'),
  forward: document.getElementById('check-move-forward'),
  play: document.getElementById('check-move-play'),
  note: document.getElementById('check-moves-note'),
});

const STORED = 'map-lesson-check-scores';
const KEPT_ROUNDS = 10;
const LINK = /^#check=(\d{1,9})$/;
// Kinds whose answer is a node of the tree: they can be answered by a tap.
const TAPPED = new Set(['path', 'attach', 'root']);

// The round shown: { seed, questions, at, right, missed }, or null.
let round = null;
// Each round started counts: one prepared after a newer start is dropped.
let starts = 0;
let preparing = false;
// The section's terminal: null until the first answer, then its promise.
let screenReady = null;
// map-explore's own words for at()'s exception, which a wrong choice borrows.
let words = null;
// The names tapped so far, for a path question.
let tapped = [];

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

// An answer as the learner reads it: the names of a list on one line.
function shown(kind, answer) {
  return kind === 'order' || kind === 'path' ? answer.split('\n').join(', ') : answer;
}

// A fresh run of map-explore, started: what it prints, and the statements
// typed into it, are kept in session, for the terminal after the answer.
async function freshExplorer(session) {
  const screen = { terminal: { write: (text) => session.push(text) } };
  return startExplorer(screen, (far) => say(`Loading map-explore… ${far}`));
}

// One statement typed in; one the program refuses or that ends it is a
// fault of the question, never the learner's.
async function typed(program, session, statement) {
  session.push(`\x1b[2mroster> \x1b[0m${statement}\n`);
  const answer = await program.run(statement);
  if (answer.errors.length > 0 || answer.ended) {
    throw Object.assign(new Error(`map-explore did not take ${statement}: ` +
                                  answer.errors.join(' ')), { ended: answer.ended });
  }
  return answer;
}

// Runs work on a question's program, then ends the program however work
// ended: one left waiting for a line that never comes stays in memory.
async function thenQuit(program, work) {
  let ended = false;
  try {
    return await work();
  } catch (error) {
    ended = error.ended === true;
    throw error;
  } finally {
    if (!ended) {
      await program.run('quit');
    }
  }
}

// At's message for a missing name, as this library words it, asked once.
async function explorerWords() {
  if (words === null) {
    const program = await freshExplorer([]);
    const answer = await thenQuit(program, () => typed(program, [], 'roster.at("Nobody");'));
    words = { atMissing: printedValue(answer) };
  }
  return words;
}

// Runs one question's setup and statement in a fresh map-explore. A
// question whose truth the program cannot give (its moves not checked) is
// drawn again.
async function runQuestion(plan, random) {
  const found = await explorerWords();
  for (let attempt = 0; attempt < 5; attempt++) {
    const session = [];
    const program = await freshExplorer(session);
    let setupTree = program.record.after;
    let statement;
    const answer = await thenQuit(program, async function () {
      for (const line of plan.setup) {
        setupTree = (await typed(program, session, line)).record.after;
      }
      statement = plan.ask(setupTree);
      return typed(program, session, statement);
    });
    const facts = { setupTree, tree: answer.record.after, out: answer.out, errors: answer.errors,
                    compared: answer.record.compared, moves: answer.record, record: answer.record,
                    statement };
    const truth = plan.truth(facts);
    if (truth !== null && truth !== '') {
      const graded = choicesFor(plan, facts, found, random);
      if (graded.choices.length > 1) {
        return { plan, facts, statement, session, ...graded };
      }
    }
  }
  throw new Error(`no question of the kind ${plan.kind} could be drawn`);
}

// The name a statement is about, if it names one.
function namedIn(statement) {
  const found = statement.match(/"((?:[^"\\]|\\.)*)"/);
  return found ? found[1] : undefined;
}

function showQuestion() {
  const question = round.questions[round.at];
  const { plan, statement } = question;
  tapped = [];
  questionBox.dataset.kind = plan.kind;
  questionBox.dataset.setup = plan.setup.join('\n');
  questionBox.dataset.statement = statement;
  delete questionBox.dataset.verdict;
  delete questionBox.dataset.truth;
  numberText.textContent = `Question ${round.at + 1} of ${round.questions.length}, ` +
    'on the lesson\'s six after:';
  setupText.textContent = plan.setup.length > 0 ? plan.setup.join('\n')
    : '// nothing: the roster as map-explore starts';
  askText.replaceChildren();
  const text = plan.question(statement);
  const at = text.indexOf(statement);
  const code = document.createElement('code');
  code.textContent = statement;
  askText.append(text.slice(0, at), code, text.slice(at + statement.length));
  moves.hide();
  // A tree wider than its figure keeps the name asked about in view.
  const caption = showTree(figure, question.facts.setupTree, null,
                           { focus: namedIn(statement) });
  figure.classList.toggle('tappable', TAPPED.has(plan.kind));
  choicesBox.replaceChildren(...question.choices.map(function (answer) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.answer = answer;
    button.textContent = shown(plan.kind, answer);
    button.addEventListener('click', () => answered(answer));
    return button;
  }));
  feedback.hidden = true;
  next.hidden = true;
  terminalBox.hidden = true;
  const tap = TAPPED.has(plan.kind) ? ' Or tap the tree.' : '';
  announce([numberText.textContent, setupText.textContent, text, caption,
            `The choices: ${question.choices.map((answer) => shown(plan.kind, answer))
              .join('; or ')}.${tap}`]);
}

function sectionConsole() {
  if (screenReady === null) {
    screenReady = createConsole(document.getElementById('check-terminal'),
                                { accepting: () => false, key: () => {} }, { readOnly: true });
  }
  return screenReady;
}

function answered(answer) {
  const question = round.questions[round.at];
  if (questionBox.dataset.verdict) {
    return;
  }
  const { plan, truth, facts, statement } = question;
  const right = answer === truth;
  questionBox.dataset.verdict = right ? 'right' : 'wrong';
  questionBox.dataset.truth = truth;
  if (right) {
    round.right++;
  } else {
    round.missed.push(plan.kind);
  }
  for (const button of choicesBox.querySelectorAll('button')) {
    button.disabled = true;
    if (button.dataset.answer === truth) {
      button.classList.add('truth');
    } else if (button.dataset.answer === answer) {
      button.classList.add('chosen');
    }
  }
  const verdict = right ? 'Right.' : `Wrong: you answered ${shown(plan.kind, answer)}.`;
  const lines = [verdict, `map-explore's answer: ${shown(plan.kind, truth)}.`, plan.rule];
  feedback.replaceChildren(...lines.map(function (text, index) {
    const line = document.createElement('p');
    line.textContent = text;
    if (index === 0) {
      line.className = `verdict ${right ? 'right' : 'wrong'}`;
    }
    return line;
  }));
  feedback.hidden = false;
  // The tree after the statement, gliding from the setup's, with the way
  // its search went and the moves that took it there, to step through.
  const record = facts.moves;
  const marks = { ...statementSaid(record, facts.setupTree), compared: facts.compared,
                  focus: namedIn(statement) };
  const view = moves.show(record, { ...marks, drawn: facts.setupTree });
  const caption = Promise.resolve(view ? view.caption
    : showTree(figure, facts.tree, facts.setupTree, marks));
  figure.classList.remove('tappable');
  next.textContent = round.at + 1 < round.questions.length ? 'Next' : 'See the score';
  next.hidden = false;
  next.focus();
  caption.then((text) => announce([...lines, text, ...movesInWords(record)]));
  terminalBox.hidden = false;
  sectionConsole().then(function (screen) {
    screen.clear();
    screen.terminal.write(question.session.join(''));
  });
}

function readScores() {
  try {
    const kept = JSON.parse(localStorage.getItem(STORED) || '[]');
    return Array.isArray(kept) ? kept.filter((entry) => Number.isInteger(entry.seed) &&
      Number.isInteger(entry.right) && Number.isInteger(entry.of)) : [];
  } catch (error) {
    return [];
  }
}

function keepScore(entry) {
  const kept = [entry, ...readScores()].slice(0, KEPT_ROUNDS);
  try {
    localStorage.setItem(STORED, JSON.stringify(kept));
  } catch (error) {
    // Storage turned off or full: the score is shown, not kept.
  }
  return kept;
}

function showEnd() {
  roundBox.hidden = true;
  const kinds = [...new Set(round.missed)].map((kind) => KIND_NAMES[kind]);
  const of = round.questions.length;
  scoreText.textContent = `Round ${round.seed}: ${round.right} of ${of} right.` +
    (kinds.length > 0 ? ` Missed: ${kinds.join('; ')}.` : ' Nothing missed.');
  const kept = keepScore({ seed: round.seed, right: round.right, of: round.questions.length });
  scoresList.replaceChildren(...kept.map(function (entry) {
    const item = document.createElement('li');
    item.textContent = `Round ${entry.seed}: ${entry.right} of ${entry.of}`;
    return item;
  }));
  endBox.hidden = false;
  document.getElementById('check-again').focus();
  announce([scoreText.textContent]);
}

function seedFromLink() {
  const found = location.hash.match(LINK);
  return found ? Number(found[1]) : null;
}

// arrived: the learner came by a link or asked for another round, and is
// brought to the first question.
async function startRound(seed, arrived) {
  const attempt = ++starts;
  round = null;
  roundBox.hidden = true;
  endBox.hidden = true;
  say(`Preparing round ${seed}…`);
  const { random, plans } = planRound(seed);
  const questions = [];
  preparing = true;
  try {
    for (const plan of plans) {
      questions.push(await runQuestion(plan, random));
      if (attempt !== starts) {
        return;
      }
    }
  } catch (error) {
    console.warn(error);
    if (attempt === starts) {
      say(`The round could not be prepared: ${error.message}. Open the section again to retry.`);
    }
    return;
  } finally {
    if (attempt === starts) {
      preparing = false;
    }
  }
  if (attempt !== starts) {
    return;
  }
  round = { seed, questions, at: 0, right: 0, missed: [] };
  if (seedFromLink() !== seed) {
    history.replaceState(null, '', `#check=${seed}`);
  }
  const link = document.createElement('a');
  link.href = `#check=${seed}`;
  link.textContent = `#check=${seed}`;
  seedText.replaceChildren(`Round ${seed}. The same round for anyone, at `, link, '.');
  say('');
  roundBox.hidden = false;
  showQuestion();
  if (arrived) {
    questionBox.scrollIntoView({ block: 'start' });
    choicesBox.querySelector('button').focus({ preventScroll: true });
  }
}

function newSeed() {
  return 1 + Math.floor(Math.random() * 999999);
}

next.addEventListener('click', function () {
  round.at++;
  if (round.at < round.questions.length) {
    showQuestion();
    questionBox.scrollIntoView({ block: 'start' });
    choicesBox.querySelector('button').focus({ preventScroll: true });
  } else {
    showEnd();
  }
});
document.getElementById('check-again').addEventListener('click',
                                                       () => startRound(newSeed(), true));

// A tap on a node answers a tree question: the node itself for the root,
// beside it for where a name is attached (left if the new name's bytes come
// first), and for a search each node in turn, down to the name looked for.
function nodeTapped(key) {
  const question = round.questions[round.at];
  const name = namedIn(question.statement);
  if (question.plan.kind === 'root') {
    answered(key);
  } else if (question.plan.kind === 'attach') {
    answered(`${byteOrderBefore(name, key) ? 'left' : 'right'} of ${nameLiteral(key)}`);
  } else if (question.plan.kind === 'path') {
    tapped.push(key);
    figure.querySelector(`g.node[data-key="${CSS.escape(key)}"]`)?.classList.add('tapped');
    if (key === name) {
      answered(tapped.join('\n'));
    }
  }
}

function byteOrderBefore(left, right) {
  const encoder = new TextEncoder();
  const a = encoder.encode(left);
  const b = encoder.encode(right);
  for (let i = 0; i < Math.min(a.length, b.length); i++) {
    if (a[i] !== b[i]) {
      return a[i] < b[i];
    }
  }
  return a.length < b.length;
}

figure.querySelector('svg').addEventListener('click', function (event) {
  const node = event.target.closest('g.node');
  if (node && round && TAPPED.has(round.questions[round.at].plan.kind) &&
      !questionBox.dataset.verdict) {
    nodeTapped(node.dataset.key);
  }
});

// Another round's link followed while the section is on the page.
window.addEventListener('hashchange', function () {
  const seed = seedFromLink();
  if (seed !== null && (round === null || round.seed !== seed)) {
    section.open = true;
    startRound(seed, true);
  }
});

// This script is fetched when the section is first opened; a round that
// could not be prepared is tried again when the section is opened again.
startRound(seedFromLink() ?? newSeed(), seedFromLink() !== null);
section.addEventListener('toggle', function () {
  if (section.open && round === null && !preparing) {
    startRound(seedFromLink() ?? newSeed(), false);
  }
});
