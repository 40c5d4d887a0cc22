// "Check yourself": a round of ten questions about a real map, each graded
// by map-explore itself. Every question runs in a fresh map-explore: its
// setup is typed into it, then the statement asked about; the program's
// answer, the names its search compared, its tree and its moves are the
// truth, which the learner's choice is compared with. The round comes from
// a seed, shown and put into the page's address (#check=SEED), so that a
// teacher can give a class the same round. Scores, and the kinds of
// question missed, stay in this browser: a round the learner starts leans
// toward the kinds missed most, and a round can practise the kinds just
// missed; either says so in its link, so that it too is the same for anyone.
import { KINDS, KIND_NAMES, NO_CHOICE, SETUP_KINDS, choicesFor, emptyPlaces,
         planRound } from './check-questions.js';
import { hopsOf, movesInWords, offerMoves, wayDown } from './explore-moves.js';
import { statementSaid } from './statement-captions.js';
import { startExplorer, wrapped } from './explore-run.js';
import { createConsole } from './terminal.js';
import { nodePlace, showTree } from './tree.js';
import { nodesOf } from './tree-nodes.js';

const section = document.getElementById('check');
const status = document.getElementById('check-status');
const roundBox = document.getElementById('check-round');
const seedText = document.getElementById('check-seed');
const leanText = document.getElementById('check-lean');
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
const practise = document.getElementById('check-practise');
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
  speed: document.getElementById('check-move-speed'),
  player: document.getElementById('check-player'),
  note: document.getElementById('check-moves-note'),
});

const STORED = 'map-lesson-check-scores';
const STORED_MISSED = 'map-lesson-check-missed';
const KEPT_ROUNDS = 10;
// A round's link: its seed, and the kinds it practises or leans toward.
const LINK = /^#check=(\d{1,9})(?:&(practise|lean)=([a-z]+(?:,[a-z]+)*))?$/;
// The kinds missed most, at most this many, that a learner's round leans to.
const LEANED_KINDS = 2;

// The round shown: { seed, choice, questions, at, right, missed }, or null.
let round = null;
// Each round started counts: one prepared after a newer start is dropped.
let starts = 0;
let preparing = false;
// The section's terminal: null until the first answer, then its promise.
let screenReady = null;
// map-explore's own words for at()'s exception, which a wrong choice
// borrows, and the tree it starts with, the lesson's six: { atMissing,
// start }.
let words = null;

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

// At's message for a missing name, as this library words it, and the tree
// that every question's setup starts from, asked once.
async function explorerWords() {
  if (words === null) {
    const program = await freshExplorer([]);
    const start = program.record.after;
    const answer = await thenQuit(program, () => typed(program, [], 'roster.at("Nobody");'));
    words = { atMissing: answer.record.answer, start };
  }
  return words;
}

// Runs one question's setup and statement in a fresh map-explore. A
// question whose truth the program cannot give (its moves not checked) is
// drawn again.
async function runQuestion(plan, random, found) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const session = [];
    const program = await freshExplorer(session);
    const startTree = program.record.after;
    let setupTree = startTree;
    let statement;
    // Each setup statement's record.
    const played = [];
    const answer = await thenQuit(program, async function () {
      for (const line of plan.setup) {
        const { record } = await typed(program, session, line);
        setupTree = record.after;
        played.push(record);
      }
      statement = plan.ask(setupTree);
      return typed(program, session, statement);
    });
    // The map's own order, in which its walk lists it: its tree's, key by key.
    const order = [...nodesOf(answer.record.after).keys()];
    const facts = { startTree, setupTree, played, record: answer.record, out: answer.out,
                    order, statement };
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

// The moves of a record as the moves' figure shows them: the tree before,
// each move and the map's own tree after, and the hops of the iterator it
// moved; or why the moves are not shown.
function movesOf(record) {
  return record.unchecked ? { unchecked: record.unchecked }
    : { before: record.before, moves: record.moves, after: record.after,
        compared: record.compared, name: record.name, answer: record.answer,
        walked: record.walked, walkFrom: record.walkFrom, walkIterator: record.walkIterator,
        walkUnchecked: record.walkUnchecked };
}

// The learner's iterators by the node each points to, as a record gives
// them (the names at one node joined by spaces); roster.end() and an
// iterator made invalid point to no node.
function iteratorsAt(record) {
  const at = new Map();
  for (const { name, key, valid } of record?.iterators ?? []) {
    if (valid && key !== null) {
      at.set(key, at.has(key) ? `${at.get(key)} ${name}` : name);
    }
  }
  return at;
}

// The kinds whose choices are names, each to be tapped on its node too.
const NAMED_KINDS = new Set(['root', 'next']);

const SVG = 'http://www.w3.org/2000/svg';

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    element.setAttribute(key, value);
  }
  return element;
}

// The drawn node of a key, found by its data (a name may hold any byte).
function drawnNode(key) {
  return Array.from(figure.querySelectorAll('svg g.node')).find((g) => g.dataset.key === key);
}

// The side of a place to tap, in CSS px: a finger's width.
const PLACE_SIZE = 44;

// How many of the drawing's units make a CSS px: 1 while the tree is drawn
// at its own size, more where it is drawn smaller to fit its figure.
function unitsPerPx(svg) {
  const shown = svg.getBoundingClientRect().width;
  const drawnWidth = Number(svg.getAttribute('width'));
  return shown > 0 && drawnWidth > 0 ? Math.max(1, drawnWidth / shown) : 1;
}

// The places to tap on the tree taken away: the tree is not tapped once
// the question is answered, nor the nodes of another question.
function clearTargets() {
  figure.querySelectorAll('svg .target').forEach((target) => target.remove());
  for (const node of figure.querySelectorAll('svg g.node[data-answer]')) {
    node.classList.remove('choice');
    delete node.dataset.answer;
  }
}

// A node whose name is a choice: tapped anywhere on its box, or just
// beyond it, it is chosen. Its box is 40 px high, a little under a
// finger's width, so an unseen box of at least 44 CSS px each way is laid
// over it; the level below stands further off than that.
function nameTarget(group, answer, scale) {
  const box = group.querySelector('rect');
  const width = Math.max(Number(box.getAttribute('width')), PLACE_SIZE * scale);
  const height = Math.max(Number(box.getAttribute('height')), PLACE_SIZE * scale);
  group.classList.add('choice');
  group.dataset.answer = answer;
  group.append(svgElement('rect', { x: -width / 2, y: -height / 2, width, height,
                                    class: 'target' }));
}

// For where a name attaches: each choice drawn as the empty place it
// names, below its node, to be tapped. The drawing grows by a level for
// the places below its deepest nodes.
function drawPlaces(tree, choices) {
  const svg = figure.querySelector('svg');
  const side = PLACE_SIZE * unitsPerPx(svg);
  let bottom = Number(svg.getAttribute('height'));
  for (const place of emptyPlaces(tree).filter((found) => choices.includes(found.answer))) {
    const { x, y, width, height } = nodePlace(figure, place.key);
    // Half a column to the side, where a child on that side would stand.
    const centre = x + width / 2 + (place.side === 'left' ? -1 : 1) * (width / 4 + 2);
    const top = y + height + 24;
    // The place alone is the target (the edge to it is drawn apart), so
    // that a tap anywhere on the box, its middle too, chooses it; at least
    // 44 CSS px each way, a finger's width, with a gap to the next.
    const wide = Math.max(side, width / 2 - 8);
    const group = svgElement('g', { class: 'place', 'data-answer': place.answer,
                                    'data-key': place.key, 'data-side': place.side });
    group.append(svgElement('rect', { x: centre - wide / 2, y: top, width: wide,
                                      height: side, rx: 6 }));
    svg.append(svgElement('line', { x1: x + width / 2, y1: y + height, x2: centre, y2: top,
                                    class: 'edge place-edge' }), group);
    bottom = Math.max(bottom, top + side + 4);
  }
  svg.setAttribute('height', bottom);
  svg.setAttribute('viewBox', `0 0 ${svg.getAttribute('width')} ${bottom}`);
}

// The tree a question is asked on, with a caption that says which tree it
// is and nothing of the answer: the map before the setup where the
// question is about what the setup did, else the tree after the setup.
function drawQuestionTree(question) {
  const { plan, facts, choices } = question;
  const before = SETUP_KINDS.has(plan.kind);
  clearTargets();
  // The learner's iterators where the setup left them.
  const iterators = before ? undefined : iteratorsAt(facts.played[facts.played.length - 1]);
  showTree(figure, before ? facts.startTree : facts.setupTree, null,
           { focus: before ? undefined : facts.record.name ?? facts.record.walkFrom ?? undefined,
             iterators });
  figure.querySelector('figcaption').textContent = before
    ? 'The roster before the setup: the lesson\'s six, as map-explore starts. ' +
      'The setup\'s statements have not been played on it.'
    : plan.setup.length > 0 ? 'The roster after the setup, before the statement asked about.'
      : 'The roster as map-explore starts: the setup is empty.';
  figure.classList.toggle('tappable', plan.kind === 'attach' || NAMED_KINDS.has(plan.kind));
  if (plan.kind === 'attach') {
    drawPlaces(facts.setupTree, choices);
  } else if (NAMED_KINDS.has(plan.kind)) {
    const scale = unitsPerPx(figure.querySelector('svg'));
    for (const answer of choices) {
      const group = drawnNode(answer);
      if (group) {
        nameTarget(group, answer, scale);
      }
    }
  }
  return figure.querySelector('figcaption').textContent;
}

function showQuestion() {
  const question = round.questions[round.at];
  const { plan, statement } = question;
  questionBox.dataset.kind = plan.kind;
  questionBox.dataset.setup = plan.setup.join('\n');
  questionBox.dataset.statement = statement;
  delete questionBox.dataset.verdict;
  delete questionBox.dataset.truth;
  delete questionBox.dataset.chosen;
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
  const caption = drawQuestionTree(question);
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
  const tap = plan.kind === 'attach' ? ' Or tap its empty place on the tree.'
    : NAMED_KINDS.has(plan.kind) ? ' Or tap the name on the tree.' : '';
  // The round's first question comes with what the round leans toward.
  const leaning = round.at === 0 && !leanText.hidden ? [leanText.textContent] : [];
  announce([...leaning, numberText.textContent, setupText.textContent, text, caption,
            `The choices: ${question.choices.map((answer) => shown(plan.kind, answer))
              .join('; or ')}.${tap}`]);
}

// Where the question was asked on the map before the setup, the answer
// plays the setup and the statement on it: their moves one after another,
// each with the tree the program recorded, from the tree before the first
// statement that attached or removed a node (after a clear, which frees
// every node with no move, the empty map). When a statement's moves are
// not shown, only the statement's own are.
function playedMoves(facts) {
  const records = [...facts.played, facts.record];
  const moved = records.filter((record) => record.moves.length > 0);
  if (records.some((record) => record.unchecked) || moved.length === 0) {
    return movesOf(facts.record);
  }
  return { before: moved[0].before, moves: moved.flatMap((record) => record.moves),
           after: facts.record.after };
}

// What the statement that moved an iterator answered, and the hops that it
// made on the real tree to get there, as map-explore made them: " The
// statement it++; answered {"Eli Moss", 'D'}: the iterator it got there in
// 1 hop, down right to "Eli Moss"." (nothing for a statement that moved
// none).
function walkSaid(facts) {
  const { record, statement } = facts;
  const walked = record.walked ?? [];
  if (walked.length === 0 || record.walkIterator === null) {
    return '';
  }
  const hops = walked.map(({ hop, key }) => `${hop.replace('-', ' ')} to ` +
                          (key === null ? 'roster.end()' : `"${key}"`));
  const one = hops.length === 1;
  return ` The statement ${statement} answered ${record.answer}: the iterator ` +
    `${record.walkIterator} got there in ${hops.length} ${one ? 'hop' : 'hops'}, ` +
    `${hops.join(', ')}. Step back through ${one ? 'it' : 'them'} on the tree.`;
}

// What each hop of the iterator's walk says, one line each, for a live
// region, as the player's steps say them.
function hopsInWords(record) {
  const hops = hopsOf(record, record.before ?? record.after) ?? [];
  return hops.map((hop, index) => `Hop ${index + 1}. ${hop.says}`);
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
  const { plan, truth, facts } = question;
  const right = answer === truth;
  questionBox.dataset.verdict = right ? 'right' : 'wrong';
  questionBox.dataset.truth = truth;
  questionBox.dataset.chosen = answer;
  if (right) {
    round.right++;
  } else {
    round.missed.push(plan.kind);
    keepMissed(plan.kind);
  }
  // The choice made is marked as chosen, however it was made (a tap on
  // the tree included), and the true one is ringed.
  for (const button of choicesBox.querySelectorAll('button')) {
    button.disabled = true;
    button.classList.toggle('truth', button.dataset.answer === truth);
    button.classList.toggle('chosen', button.dataset.answer === answer);
  }
  const verdict = right ? 'Right.' : `Wrong: you answered ${shown(plan.kind, answer)}.`;
  const lines = [verdict, `map-explore's answer: ${shown(plan.kind, truth)}.${walkSaid(facts)}`,
                 plan.rule];
  feedback.replaceChildren(...lines.map(function (text, index) {
    const line = document.createElement('p');
    line.textContent = text;
    if (index === 0) {
      line.className = `verdict ${right ? 'right' : 'wrong'}`;
    }
    return line;
  }));
  feedback.hidden = false;
  // The tree after the statement, gliding from the one shown with the
  // question, with the way its search went and the moves that took it
  // there, to step through.
  const drawn = SETUP_KINDS.has(plan.kind) ? facts.startTree : facts.setupTree;
  const record = SETUP_KINDS.has(plan.kind) ? playedMoves(facts) : movesOf(facts.record);
  const after = facts.record.after;
  const reached = facts.record.walked?.length > 0
    ? facts.record.walked[facts.record.walked.length - 1].key : null;
  const marks = { ...statementSaid(facts.record, drawn), compared: facts.record.compared,
                  focus: facts.record.name ?? reached ?? undefined,
                  iterators: iteratorsAt(facts.record) };
  clearTargets();
  const view = moves.show(record, { ...marks, drawn });
  const caption = Promise.resolve(view ? view.caption : showTree(figure, after, drawn, {
    ...marks, compared: wayDown(after, marks.compared) ? marks.compared : [] }));
  figure.classList.remove('tappable');
  next.textContent = round.at + 1 < round.questions.length ? 'Next' : 'See the score';
  next.hidden = false;
  next.focus();
  caption.then((text) => announce([...lines, text, ...movesInWords(record),
                                    ...hopsInWords(record)]));
  terminalBox.hidden = false;
  sectionConsole().then(function (screen) {
    screen.fit();
    screen.clear();
    screen.terminal.write(wrapped(question.session.join(''), screen.terminal.cols));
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

// How often each kind was missed, over the learner's rounds: kind -> count.
function readMissed() {
  try {
    const kept = JSON.parse(localStorage.getItem(STORED_MISSED) || '{}');
    return Object.fromEntries(KINDS.map((kind) => [kind, Number.isInteger(kept?.[kind])
      ? kept[kind] : 0]));
  } catch (error) {
    return Object.fromEntries(KINDS.map((kind) => [kind, 0]));
  }
}

function keepMissed(kind) {
  const missed = readMissed();
  missed[kind]++;
  try {
    localStorage.setItem(STORED_MISSED, JSON.stringify(missed));
  } catch (error) {
    // Storage turned off or full: the next rounds do not lean.
  }
}

// The kinds missed most so far, most first (ties in the kinds' own order).
function missedMost() {
  const missed = readMissed();
  return KINDS.filter((kind) => missed[kind] > 0)
    .sort((a, b) => missed[b] - missed[a]).slice(0, LEANED_KINDS);
}

function kindsInWords(kinds) {
  return kinds.map((kind) => KIND_NAMES[kind]).join('; ');
}

function showEnd() {
  roundBox.hidden = true;
  const kinds = [...new Set(round.missed)];
  const of = round.questions.length;
  scoreText.textContent = `Round ${round.seed}: ${round.right} of ${of} right.` +
    (kinds.length > 0 ? ` Missed: ${kindsInWords(kinds)}.` : ' Nothing missed.');
  const kept = keepScore({ seed: round.seed, right: round.right, of: round.questions.length });
  scoresList.replaceChildren(...kept.map(function (entry) {
    const item = document.createElement('li');
    item.textContent = `Round ${entry.seed}: ${entry.right} of ${entry.of}`;
    return item;
  }));
  practise.hidden = kinds.length === 0;
  practise.dataset.kinds = kinds.join(',');
  endBox.hidden = false;
  // The score, what was missed and what to do next, brought into the
  // window together, the score first for the keyboard and screen readers.
  endBox.scrollIntoView({ block: 'start' });
  scoreText.focus({ preventScroll: true });
  announce([scoreText.textContent]);
}

// The round a link asks for: { seed, choice }, or null.
function roundFromLink() {
  const found = location.hash.match(LINK);
  if (!found) {
    return null;
  }
  const kinds = found[3] ? [...new Set(found[3].split(','))] : [];
  if (!kinds.every((kind) => KINDS.includes(kind))) {
    return null;
  }
  const choice = found[2] ? { ...NO_CHOICE, [found[2]]: kinds } : NO_CHOICE;
  return { seed: Number(found[1]), choice };
}

function linkTo(wanted) {
  const { seed, choice } = wanted;
  const how = choice.practise.length > 0 ? `&practise=${choice.practise.join(',')}`
    : choice.lean.length > 0 ? `&lean=${choice.lean.join(',')}` : '';
  return `#check=${seed}${how}`;
}

function newSeed() {
  return 1 + Math.floor(Math.random() * 999999);
}

// A round the learner starts leans toward the kinds missed most; a link's
// round (a teacher's) is as the link says, whatever this browser kept.
function learnersRound() {
  return { seed: newSeed(), choice: { ...NO_CHOICE, lean: missedMost() } };
}

// wanted: { seed, choice }. arrived: the learner came by a link or asked
// for another round, and is brought to the first question.
async function startRound(wanted, arrived) {
  const attempt = ++starts;
  const { seed, choice } = wanted;
  round = null;
  roundBox.hidden = true;
  endBox.hidden = true;
  say(`Preparing round ${seed}…`);
  const questions = [];
  preparing = true;
  try {
    const found = await explorerWords();
    const { random, plans } = planRound(seed, choice, found.start);
    for (const plan of plans) {
      questions.push(await runQuestion(plan, random, found));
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
  round = { seed, choice, questions, at: 0, right: 0, missed: [] };
  const address = linkTo(wanted);
  if (location.hash !== address) {
    history.replaceState(null, '', address);
  }
  const link = document.createElement('a');
  link.href = address;
  link.textContent = address;
  seedText.replaceChildren(`Round ${seed}. The same round for anyone, at `, link, '.');
  leanText.textContent = choice.practise.length > 0
    ? `This round practises what was missed: ${kindsInWords(choice.practise)}.`
    : choice.lean.length > 0
      ? `This round leans toward the kinds missed most: ${kindsInWords(choice.lean)}.` : '';
  leanText.hidden = leanText.textContent === '';
  say('');
  roundBox.hidden = false;
  showQuestion();
  if (arrived) {
    questionBox.scrollIntoView({ block: 'start' });
    choicesBox.querySelector('button').focus({ preventScroll: true });
  }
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
                                                       () => startRound(learnersRound(), true));
// The kinds missed in the round just ended, in a round of their own.
practise.addEventListener('click', function () {
  startRound({ seed: newSeed(),
               choice: { ...NO_CHOICE, practise: practise.dataset.kinds.split(',') } }, true);
});

// Where a finger or a mouse came down, the very point. A browser moves a
// tap that lands between two targets onto the nearer one, its press and
// its click alike: a tap in the gap between two places would be graded as
// one of them. Only what is drawn under the point pressed counts.
let pressed = null;
document.addEventListener('pointerdown', function (event) {
  pressed = { x: event.clientX, y: event.clientY };
}, true);
document.addEventListener('pointercancel', () => { pressed = null; }, true);
document.addEventListener('click', () => { pressed = null; });

// A tap on the tree answers only where what is tapped is a choice: a node
// that is itself one (a name that can be the root, or that ++it can
// reach), or an empty place drawn for where a name attaches. It is graded
// as that choice. A click that no pointer pressed (a screen reader's, say)
// answers for what it was sent to.
figure.querySelector('svg').addEventListener('click', function (event) {
  const target = pressed ? document.elementFromPoint(pressed.x, pressed.y) : event.target;
  pressed = null;
  if (round === null || questionBox.dataset.verdict) {
    return;
  }
  const question = round.questions[round.at];
  const choice = target?.closest('#check-tree [data-answer]');
  if (choice && question.choices.includes(choice.dataset.answer)) {
    answered(choice.dataset.answer);
  }
});

// Another round's link followed while the section is on the page.
window.addEventListener('hashchange', function () {
  const wanted = roundFromLink();
  if (wanted !== null && (round === null || linkTo(round) !== linkTo(wanted))) {
    section.open = true;
    startRound(wanted, true);
  }
});

// This script is fetched when the section is first opened; a round that
// could not be prepared is tried again when the section is opened again.
startRound(roundFromLink() ?? learnersRound(), roundFromLink() !== null);
section.addEventListener('toggle', function () {
  if (section.open && round === null && !preparing) {
    startRound(roundFromLink() ?? learnersRound(), false);
  }
});
