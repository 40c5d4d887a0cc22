// "Check yourself": the questions of a round, drawn from its seed. Each
// question is a few statements applied to the lesson's six (its setup), and
// one more statement to ask about. Nothing here knows what a map does: the
// true answer is always read from map-explore's record of the statement
// (its answer, the names it compared, its moves and its tree after), or,
// for a listing, from what it printed. What is worked out here are the
// wrong choices, each the answer that one misconception about std::map
// would give, and they are dropped whenever they come out equal to the
// truth. The names of the lesson's six are read from the program's tree
// at its start, as every setup starts from it.
import { nodesOf } from './tree-nodes.js';

export const KINDS = ['value', 'order', 'path', 'attach', 'root', 'size', 'next'];
export const QUESTIONS_PER_ROUND = 10;

// The kinds in words, for the end of a round.
export const KIND_NAMES = {
  value: 'what a statement prints',
  order: 'the order of the listing',
  path: 'the names a search compares',
  attach: 'where a new name is attached',
  root: 'the name at the root',
  size: 'the size',
  next: 'where ++it goes from a node',
};

const GRADES = ['A', 'B', 'C', 'D', 'F'];
// What an iterator holds past the last entry, as map-explore writes it.
const END = 'roster.end()';
// Names that the lesson's roster does not hold, to add or to look for.
const NEW_NAMES = ['Ada Lind', 'Ben Cole', 'Cora Diaz', 'Eli Moss', 'Fay Nolan', 'Gus Reed',
                   'Ivy Shaw', 'Jon Park', 'Lena Park', 'Nia Oduya', 'Omar Khan', 'Pia Lund',
                   'Rex Hale', 'Sara Voss', 'Uma Rao', 'Vik Shah', 'Wes Tran', 'Yuki Sato'];
// Names never in the roster, besides the lesson's own names miswritten.
const UNKNOWN_NAMES = ['Nobody', 'Zed Ware'];
// The ways a learner miswrites a name: a letter short, a letter doubled,
// the first name alone, two spaces, other capitals. Each is another key to
// a map of std::string, which compares byte by byte.
const MISWRITTEN = [
  (name) => name.slice(0, -1),
  (name) => name + name.slice(-1),
  (name) => name.split(' ')[0],
  (name) => name.replace(' ', '  '),
  (name) => name.toLowerCase(),
  (name) => name.toUpperCase(),
];
// The listing's names: two that differ only in case (a name of the lesson
// in its own capitals and in small letters), and a non-ASCII letter whose
// UTF-8 bytes come after every ASCII one, always; two more at random, one
// of them perhaps another of the lesson's names.
const ORDER_ALWAYS = ['Zoë Adler', 'Zeno'];
const ORDER_MORE = ['Zoe Ash', 'Ada Lind', 'Émile Roux', 'abe Zed', 'Omar Khan'];

// The names that the questions start from, from the tree that map-explore
// starts with (the lesson's six): { names, in key order, and missing, names
// that are not in it, each one of them miswritten }.
function namesOf(start) {
  const names = [...nodesOf(start).keys()];
  const missing = names.map((name, i) => MISWRITTEN[i % MISWRITTEN.length](name));
  return { names,
           missing: [...new Set([...UNKNOWN_NAMES, ...missing])]
             .filter((name) => name !== '' && !names.includes(name)) };
}

// A small, fast generator of numbers in [0, 1) from a 32-bit seed
// (mulberry32): the same seed gives the same round in every browser.
export function randomFrom(seed) {
  let state = seed >>> 0;
  return function () {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pick(random, list) {
  return list[Math.floor(random() * list.length)];
}

function shuffled(random, list) {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}

// k different names from list, in a random order.
function some(random, list, k) {
  return shuffled(random, list).slice(0, k);
}

// A wrong answer of insert's form, from the literals of the program's
// record and tree: {{name, grade}, inserted}.
function insertedLiteral(nameLiteral, gradeLiteral, inserted) {
  return `{{${nameLiteral}, ${gradeLiteral}}, ${inserted}}`;
}

// The program's tree's nodes ({key, grade, gradeLiteral, color, left,
// right}), in key order.
function nodesInOrder(tree) {
  return Array.from(nodesOf(tree).values(), (placed) => placed.node);
}

// The statement's value, as map-explore wrote it.
function answerOf(facts) {
  return facts.record.answer;
}

// A few statements that add new names and change the tree's shape: the
// names added, and the statements.
function someInsertions(random, count) {
  const names = some(random, NEW_NAMES, count);
  const forms = [(name, grade) => `roster["${name}"] = '${grade}';`,
                 (name, grade) => `roster.insert({"${name}", '${grade}'});`,
                 (name, grade) => `roster.emplace("${name}", '${grade}');`];
  return { names,
           statements: names.map((name) => pick(random, forms)(name, pick(random, GRADES))) };
}

// Each kind: make(random, lesson) gives { setup, ask(setupTree) ->
// statement }, lesson being namesOf the tree that map-explore starts with,
// and the question, once run, is graded by truth(facts) against the
// wrong(facts) answers. facts: { startTree, setupTree, played, record, out,
// statement }, all from the program: the trees at the start and after the
// setup, the setup's records, the statement's record and what it printed.
const VALUE_FORMS = [
  {
    // The subscript inserts what it does not find.
    ask: (random, tree, missing, lesson) => `roster["${pick(random, lesson.missing)}"];`,
    // It only reads, as find does; or, as at does, it throws.
    wrong: (facts, words) => ['roster.end()', words.atMissing],
    rule: "The subscript inserts a name it does not find, with the grade '\\0', and returns it.",
  },
  {
    ask: (random, tree) => {
      const node = pick(random, nodesInOrder(tree));
      const grade = pick(random, GRADES.filter((letter) => letter !== node.grade));
      return `roster.insert({"${node.key}", '${grade}'});`;
    },
    // insert overwrites; or it inserts a second entry.
    wrong: ({ record }) => [insertedLiteral(record.nameLiteral, record.gradeLiteral, false),
                            insertedLiteral(record.nameLiteral, record.gradeLiteral, true)],
    rule: 'insert never overwrites: a name already there keeps its grade, and the answer says ' +
      'false, nothing was inserted.',
  },
  {
    ask: (random, tree) => {
      const node = pick(random, nodesInOrder(tree));
      const grade = pick(random, GRADES.filter((letter) => letter !== node.grade));
      return `roster.insert_or_assign("${node.key}", '${grade}');`;
    },
    // It never overwrites, like insert; or it inserts a second entry.
    wrong: ({ record, setupTree }) => {
      const before = nodesOf(setupTree).get(record.name).node.gradeLiteral;
      return [insertedLiteral(record.nameLiteral, before, false),
              insertedLiteral(record.nameLiteral, record.gradeLiteral, true)];
    },
    rule: 'insert_or_assign overwrites the grade of a name already there (and says false: ' +
      'nothing was inserted); insert would have kept the old grade.',
  },
  {
    ask: (random, tree) => {
      const node = pick(random, nodesInOrder(tree));
      const other = random() < 0.5 ? node.key.toLowerCase() : node.key.toUpperCase();
      return `roster.count("${other}");`;
    },
    // Names are found whatever their capitals.
    wrong: () => ['1'],
    rule: 'count is exact: names are compared byte by byte, so a name written with other ' +
      'capitals is another name, and count says 0.',
  },
  {
    // at looks a missing name up in the setup, and a count tells afterwards
    // whether it was inserted. (The words of at's exception are the
    // library's own, so they are not what the question asks about.)
    looksUp: (random, lesson) => pick(random, lesson.missing),
    setup: (missing) => [`roster.at("${missing}");`],
    ask: (random, tree, missing) => `roster.count("${missing}");`,
    // It inserts, as the subscript does.
    wrong: () => ['1'],
    rule: 'at throws std::out_of_range for a name it does not find, and inserts nothing: ' +
      'count finds no such name afterwards.',
  },
];

function valueKind(random, lesson) {
  const form = pick(random, VALUE_FORMS);
  const inserted = random() < 0.5 ? someInsertions(random, 1).statements : [];
  // The name that a form's setup looks up, and its statement asks about.
  const missing = form.looksUp ? form.looksUp(random, lesson) : null;
  return {
    setup: [...inserted, ...(form.setup ? form.setup(missing) : [])],
    ask: (tree) => form.ask(random, tree, missing, lesson),
    question: (statement) => `What does ${statement} print?`,
    truth: answerOf,
    wrong: form.wrong,
    rule: form.rule,
  };
}

// The names that displayRoster() lists: the map's, in its own order, as
// the record's tree after it holds them.
function listedNames(facts) {
  return facts.order;
}

function orderKind(random, lesson) {
  const [cased, more] = some(random, lesson.names, 2);
  const small = cased.toLowerCase() === cased ? cased.toUpperCase() : cased.toLowerCase();
  const names = shuffled(random, [...new Set([...ORDER_ALWAYS, small, cased,
                                              ...some(random, [...ORDER_MORE, more], 2)])]);
  const collator = new Intl.Collator('en');
  return {
    setup: ['roster.clear();',
            ...names.map((name) => `roster["${name}"] = '${pick(random, GRADES)}';`)],
    ask: () => 'displayRoster();',
    question: (statement) => `In which order does ${statement} list the names?`,
    truth: (facts) => listedNames(facts).join('\n'),
    // The map keeps the order they came in; or a dictionary's order, where
    // case and accents count for nothing.
    wrong: () => [names.join('\n'), [...names].sort(collator.compare).join('\n')],
    rule: 'displayRoster() walks the map in byte order, whatever the order of insertion: ' +
      'capitals before small letters, and a letter such as ë, whose bytes are above ' +
      '127, after every ASCII letter.',
  };
}

function pathKind(random) {
  const added = someInsertions(random, 1 + Math.floor(random() * 3));
  return {
    setup: added.statements,
    // A name below the root, so that the search has a way to go.
    ask: (tree) => {
      const deep = [...nodesOf(tree)].filter(([, placed]) => placed.depth >= 2)
        .map(([key]) => key);
      return `roster.count("${pick(random, deep.sort())}");`;
    },
    question: (statement) => `Which names does ${statement} compare, in order?`,
    truth: (facts) => facts.record.compared.join('\n'),
    wrong: ({ record, setupTree }) => {
      const listed = nodesInOrder(setupTree).map((node) => node.key);
      // A list searched from its first name; or the way up from the name.
      return [listed.slice(0, listed.indexOf(record.name) + 1).join('\n'),
              [...record.compared].reverse().join('\n')];
    },
    rule: 'A search compares names from the root down, one on each level, so at most the ' +
      "tree's height of them, not every name before it.",
  };
}

// A place where a name can attach, as the choices word it.
function placeOf(side, parent) {
  return `${side} of ${parent}`;
}

// The empty places below a tree's nodes, in key order: { key, side,
// answer }, the answer a choice of where a name attaches gives for each. A
// new name always attaches at one of them: an empty place on a node's left
// is the gap just before it in key order, one on its right the gap just
// after it.
export function emptyPlaces(tree) {
  const places = [];
  for (const { node } of nodesOf(tree).values()) {
    for (const side of ['left', 'right']) {
      if (node[side] === null) {
        places.push({ key: node.key, side, answer: placeOf(side, node.key) });
      }
    }
  }
  return places;
}

function attachKind(random) {
  const added = someInsertions(random, Math.floor(random() * 3));
  const forms = [(name) => `roster["${name}"] = 'B';`,
                 (name) => `roster.insert({"${name}", 'C'});`];
  return {
    setup: added.statements,
    ask: () => pick(random, forms)(pick(random, NEW_NAMES.filter((n) => !added.names.includes(n)))),
    question: (statement) =>
      `Where does ${statement} attach its new node, before any rebalancing moves it?`,
    truth: (facts) => {
      const attach = facts.record.moves.find((move) => move.move === 'attach');
      return attach ? placeOf(attach.side, attach.parent) : null;
    },
    // Every choice is an empty place of the tree shown, so that each can be
    // tapped there: the other side of the same parent, and the empty places
    // next to it in key order, where a search that took a name next to it
    // for bigger or smaller than it is would have ended.
    wrong: (facts) => {
      const places = emptyPlaces(facts.setupTree);
      const attach = facts.record.moves.find((move) => move.move === 'attach');
      const truth = placeOf(attach.side, attach.parent);
      const at = places.findIndex((place) => place.answer === truth);
      const near = [at - 1, at + 1, at - 2, at + 2].map((index) => places[index]?.answer);
      const other = placeOf(attach.side === 'left' ? 'right' : 'left', attach.parent);
      return [...new Set([other, ...near])].filter((answer) => answer !== truth &&
        places.some((place) => place.answer === answer)).slice(0, 3);
    },
    rule: 'A new name is attached as a leaf, where the search for it ended; only then does ' +
      'the map recolour and rotate to keep the tree balanced.',
  };
}

function rootKind(random) {
  const added = someInsertions(random, 1 + Math.floor(random() * 3));
  const erasing = random() < 0.5;
  return {
    setup: added.statements,
    ask: (tree) => erasing
      ? `roster.erase("${tree.root.key}");`
      : `roster["${pick(random, NEW_NAMES.filter((n) => !added.names.includes(n)))}"] = 'A';`,
    question: (statement) => `Which name is at the root after ${statement}?`,
    truth: ({ record }) => (record.after.root ? record.after.root.key : null),
    wrong: (facts) => {
      const before = facts.setupTree.root;
      const named = facts.record.name;
      const listed = nodesInOrder(facts.setupTree).map((node) => node.key);
      const at = listed.indexOf(before.key);
      // The root never changes; or the name inserted goes to the top; or a
      // child of the root moves up; or the name before the root in order
      // takes its place.
      return [before.key, named, before.left && before.left.key, before.right && before.right.key,
              listed[at - 1]]
        .filter((name) => name && !(erasing && name === named));
    },
    rule: 'The tree rebalances: after an insert or an erase, rotations can bring another name ' +
      'to the root, keeping every way down short.',
  };
}

function sizeKind(random, lesson) {
  const reads = some(random, lesson.missing, 3);
  const present = some(random, lesson.names, 2);
  const added = someInsertions(random, Math.floor(random() * 2));
  // Two subscripts that only read, an erase of a name that is not there,
  // and statements that only ask.
  const setup = shuffled(random, [
    `roster["${reads[0]}"];`, `roster["${reads[1]}"];`, `roster.erase("${reads[2]}");`,
    `roster.count("${present[0]}");`, `roster.find("${present[1]}");`, ...added.statements,
  ]);
  return {
    setup,
    ask: () => 'roster.size();',
    question: (statement) => `What does ${statement} print after these statements?`,
    truth: answerOf,
    wrong: (facts) => {
      const size = Number(answerOf(facts));
      // The subscripts only read; the erase removed one; both.
      return [String(size - 2), String(size - 1), String(size - 3)];
    },
    rule: "A subscript that only reads still inserts a missing name (with '\\0'), and " +
      'erasing a name that is not there removes nothing: it returns 0.',
  };
}

// Where the statement left the learner's iterator `it`, as its record
// says: the name of the entry it points to, or roster.end(); null where the
// record's walk does not end there (the walk not shown, say), so that the
// question is drawn again.
function stepped({ record }) {
  const it = (record.iterators ?? []).find((iterator) => iterator.name === 'it');
  const walked = record.walked ?? [];
  if (!it || !it.valid || record.walkUnchecked || record.walkIterator !== 'it' ||
      walked.length === 0 || walked[walked.length - 1].key !== it.key) {
    return null;
  }
  return it.key ?? END;
}

// The statements that move an iterator on by one entry.
const STEPS = ['++it;', 'it++;', 'it = std::next(it);'];

function nextKind(random, lesson) {
  const added = someInsertions(random, Math.floor(random() * 3));
  // The iterator is set before the inserts or after them: one set before
  // still points to its entry, however the inserts turned the tree.
  const early = random() < 0.5;
  const from = pick(random, early ? lesson.names : [...lesson.names, ...added.names]);
  const found = `auto it = roster.find("${from}");`;
  return {
    setup: early ? [found, ...added.statements] : [...added.statements, found],
    ask: () => pick(random, STEPS),
    question: (statement) => `The iterator it points to "${from}", as its tag on the tree ` +
      `shows. Where does ${statement} take it?`,
    truth: stepped,
    // ++ follows the right link; or goes up to the parent; or, with no
    // right child, finds nothing after it; or goes back, as -- does; or,
    // from the last entry, wraps round to the first.
    wrong: (facts) => {
      const nodes = nodesOf(facts.setupTree);
      const at = nodes.get(facts.record.walkFrom);
      const keys = [...nodes.keys()];
      const truth = stepped(facts);
      return [at.node.right?.key, at.parent?.key, at.node.right === null ? END : null,
              keys[at.column - 1], at.column === keys.length - 1 ? keys[0] : null]
        .filter((answer) => answer && answer !== truth).slice(0, 3);
    },
    rule: '++ moves an iterator to the next name in key order, along the tree: down to the ' +
      'right child and then left as far as the tree goes, or, with no right child, up until ' +
      'it comes up from a left child; from the last name it reaches roster.end().',
  };
}

const MAKERS = { value: valueKind, order: orderKind, path: pathKind, attach: attachKind,
                 root: rootKind, size: sizeKind, next: nextKind };

// The kinds whose question is about what the setup did: they are asked on
// the tree before the setup, whose statements are there to be reasoned
// about. The others ask the learner to read the tree after the setup.
export const SETUP_KINDS = new Set(['value', 'order', 'size']);

// A round's choice of kinds, besides its seed: practise, only these kinds;
// lean, each kind once and the rest from these.
export const NO_CHOICE = { practise: [], lean: [] };

// The round's questions before they run: each kind once, and the rest at
// random, in a random order; a round that practises some kinds is only of
// them, and one that leans toward some draws the rest from them. Gives
// { random, plans }: the round's generator, which the questions go on
// drawing from as they run (in the round's order, so that a seed always
// gives the same round), and for each question { kind, setup,
// ask(setupTree), question(statement), truth(facts), wrong(facts, words),
// rule }. start: the tree that map-explore starts with, from its record.
export function planRound(seed, choice, start) {
  const random = randomFrom(seed);
  const first = choice.practise.length > 0 ? choice.practise : KINDS;
  const rest = choice.practise.length > 0 ? choice.practise
    : choice.lean.length > 0 ? choice.lean : KINDS;
  const kinds = [...first];
  while (kinds.length < QUESTIONS_PER_ROUND) {
    kinds.push(pick(random, rest));
  }
  const lesson = namesOf(start);
  const plans = shuffled(random, kinds).map((kind) => ({ kind, ...MAKERS[kind](random, lesson) }));
  return { random, plans };
}

// The choices once the question has run: the truth and every distinct wrong
// answer that differs from it, in an order of the round's own. words:
// map-explore's own wording of answers that a wrong choice borrows.
export function choicesFor(plan, facts, words, random) {
  const truth = plan.truth(facts);
  const wrong = plan.wrong(facts, words).filter((answer) => answer && answer !== truth);
  return { truth, choices: shuffled(random, [truth, ...new Set(wrong)]) };
}
