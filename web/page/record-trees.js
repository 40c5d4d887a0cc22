// A record's moves, as the program hands them over, carry only what each
// changed (the nodes whose grade, colour or children it changed, the new
// root, the nodes gone); the tree before carries the rest. This gives each
// move the whole tree it left, as the page's figures draw it: the nodes are
// the program's, taken over as they came, never moved by the page.

import { nodesOf } from './tree-nodes.js';

// Each node of the tree by key, its children named by their keys.
function flatten(tree) {
  const nodes = new Map();
  for (const [key, { node }] of nodesOf(tree)) {
    const { left, right, ...own } = node;
    nodes.set(key, { ...own, left: left && left.key, right: right && right.key });
  }
  return nodes;
}

function nest(nodes, key) {
  if (key === null || key === undefined) {
    return null;
  }
  const { left, right, ...own } = nodes.get(key);
  return { ...own, left: nest(nodes, left), right: nest(nodes, right) };
}

// The record with a `tree` on each move (the tree once that move is made),
// from its tree before and each move's changes in turn.
function giveTrees(record) {
  if (!record || !Array.isArray(record.moves) || !record.before || record.before.error) {
    return;
  }
  const nodes = flatten(record.before);
  for (const move of record.moves) {
    for (const key of move.changes.gone) {
      nodes.delete(key);
    }
    for (const node of move.changes.nodes) {
      nodes.set(node.key, node);
    }
    move.tree = { root: nest(nodes, move.changes.root) };
  }
}

// A statement's record, or a lesson's pause with the record of its erase
// (whose moves the pause's caption reads without their trees).
export function withMoveTrees(value) {
  giveTrees(value);
  giveTrees(value && value.erase);
  return value;
}
