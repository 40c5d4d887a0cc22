// What the caption of the explorer's tree says after a statement, from the
// program's record of it, and its list of the names compared; Check
// yourself's too. An erase is told as at the lesson's pause (captions.js).
import { erased, named, rootMoved } from './captions.js';
import { nodesOf } from './tree-nodes.js';
import { shapeSaid } from './tree.js';

// By the member that searched, as the record names it: an iterator set
// by one too.
const NONE = {
  find: (name) => `no key matched "${name}"`,
  lower_bound: (name) => `no key matched "${name}", and none sorts after it`,
  upper_bound: (name) => `no key matched: none sorts after "${name}"`,
};

// A name with its case and accents taken away, to find the keys that differ
// from it only in those.
function folded(name) {
  return name.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

// A find, lower_bound or upper_bound that answered roster.end(): what that
// means, and any key of the map that the name missed only by case or
// accents.
function noKeyMatched(record) {
  if (!(record.search in NONE) || !record.answerIsEnd) {
    return null;
  }
  const name = record.name;
  let text = `roster.end(): ${NONE[record.search](name)}. Keys compare byte by byte, so ` +
    'case and accents matter.';
  const alike = Array.from(nodesOf(record.after).keys()).filter((key) => key !== name &&
                                                        folded(key) === folded(name));
  if (alike.length > 0) {
    text += ` The map holds ${named(alike)}, which differs only in case or accents.`;
  }
  return text;
}

// The statements that may erase an entry: roster.erase("Name"), and
// roster.erase(it) with or without an iterator set to what it returns.
const ERASES = new Set(['erase', 'iteratorErase', 'iteratorSet']);

// The name that the statement erased (the record names the entry that an
// erase by iterator removed), or null.
function erasedName(record) {
  return ERASES.has(record.form) && record.changed ? record.name : null;
}

// The statements that may give an entry a new grade.
const ASSIGNS = new Set(['subscriptAssign', 'atAssign', 'insertOrAssign']);

// What a whole listing's walk cost, from the record's counts: each hop
// along an edge (the last, up from the root to roster.end(), is none).
function listingSaid(record) {
  if (record.form !== 'displayRoster' || record.walkUnchecked || !record.walked?.length) {
    return null;
  }
  const hops = record.walked.filter((hop) => hop.key !== null).length;
  const entries = record.walkedEntries;
  const edges = record.treeEdges;
  return `The listing walked ${entries} ${entries === 1 ? 'entry' : 'entries'} in name ` +
    `order in ${hops} ${hops === 1 ? 'hop' : 'hops'} along the tree's ${edges} ` +
    `${edges === 1 ? 'edge' : 'edges'}: an in-order walk goes down each edge once and up ` +
    'it once, so it visits each edge at most twice, and a whole listing of n entries ' +
    'costs at most 2(n − 1) hops, though one ++ can take as many as the tree is high.';
}

// What the statement did to the map, from its record: the name it
// inserted, the grade it changed (from the tree before it, earlier), the
// name it erased with the moves that followed; each node it changed set in
// changes, key -> 'inserted' or 'changed'.
function didSaid(record, earlier, changes) {
  const interest = record.interest;
  if (interest && interest.role === 'inserted') {
    changes.set(interest.key, 'inserted');
    return ` ${interest.key} was inserted.`;
  }
  if (interest && ASSIGNS.has(record.form)) {
    const was = nodesOf(earlier).get(interest.key);
    const now = nodesOf(record.after).get(interest.key);
    if (was && now && was.node.grade !== now.node.grade) {
      changes.set(interest.key, 'changed');
      return ` ${interest.key}'s grade changed from ${was.node.gradeLiteral} to ` +
        `${now.node.gradeLiteral}.`;
    }
    return '';
  }
  return erasedName(record) !== null ? erased(record) + rootMoved(record.before, record.after)
    : '';
}

// What the caption of the lesson's tree says at a pause, from the records
// of the statements that ran since the pause before (records, in program
// order; earlier, the tree at that pause): the tree's shape, then what each
// statement did, as a statement of the explorer says it, the names
// inserted together, and the cost of each listing's walk. Returns
// { caption, changes }, as statementSaid does.
export function stageSaid(records, earlier) {
  const changes = new Map();
  const last = records[records.length - 1];
  if (last === undefined || last.after.error) {
    return statementSaid(last ?? { after: { error: 'nothing ran' } }, earlier);
  }
  // The names inserted are said together, where the first was.
  const parts = [];
  const inserted = [];
  let before = earlier;
  for (const record of records) {
    const did = didSaid(record, before, changes);
    if (record.interest?.role === 'inserted') {
      if (inserted.length === 0) {
        parts.push(null);
      }
      inserted.push(record.interest.key);
    } else {
      parts.push(did);
    }
    const listing = listingSaid(record);
    parts.push(listing === null ? '' : ` ${listing}`);
    const note = noKeyMatched(record);
    parts.push(note === null ? '' : ` ${note}`);
    before = record.after;
  }
  const together = inserted.length === 1 ? ` ${inserted[0]} was inserted.`
    : ` ${named(inserted)} were inserted, in that order.`;
  const caption = shapeSaid(last.size, last.height) +
    parts.map((part) => (part === null ? together : part)).join('');
  return { caption, changes };
}

// What the caption of the tree after a statement says: the tree's shape,
// what the search compared, what the statement inserted, changed or erased,
// and any note on its answer; and the nodes to ring, key -> 'inserted' or
// 'changed'. record: the program's record of the statement; earlier: the
// tree before it, as the step before left it.
export function statementSaid(record, earlier) {
  const changes = new Map();
  if (record.after.error) {
    return { caption: `The roster's tree cannot be shown: ${record.after.error}.`, changes };
  }
  const levels = record.height;
  let caption = shapeSaid(record.size, levels);
  const count = record.compared.length;
  if (record.size > 0 && count > 0) {
    caption = `${record.size} ${record.size === 1 ? 'entry' : 'entries'}, height ${levels}; ` +
      `the search compared ${count} ${count === 1 ? 'name' : 'names'} (at most ${levels} ` +
      'to find any name).';
  }
  caption += didSaid(record, earlier, changes);
  // The search went down the tree before: a rotation, or a node taking
  // another's place, moves the nodes it met.
  const moved = record.moves.some((move) => move.move !== 'attach' && move.move !== 'recolor');
  if (count > 0 && moved) {
    caption += ' The search went down the tree before the moves: its steps number the ' +
      'names it met there.';
  } else if (count > 0 && record.unchecked !== '') {
    caption += ' The search went down the tree before the statement.';
  }
  const listing = listingSaid(record);
  if (listing !== null) {
    caption += ` ${listing}`;
  }
  const note = noKeyMatched(record);
  return { caption: note === null ? caption : `${caption} ${note}`, changes };
}

// The compared names as listed under the tree: the name that the statement
// erased says so.
export function comparedItems(record) {
  const gone = erasedName(record);
  return record.compared.map((name) => (name === gone ? `${name}, erased` : name));
}
