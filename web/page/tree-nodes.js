// A tree as the program hands it over ({root} or {error}; each node with its
// key, grade, gradeLiteral, color, left and right), node by node: the one
// walk of a tree that the page makes, to draw it and to say it in words.

// Each node in key order, with its parent, its side, its depth and its place
// in key order (its column: a search tree drawn so reads left to right in
// order), by key.
export function nodesOf(tree) {
  const nodes = new Map();
  (function visit(node, parent, side, depth) {
    if (node) {
      visit(node.left, node, 'left', depth + 1);
      nodes.set(node.key, { node, parent, side, depth, column: nodes.size });
      visit(node.right, node, 'right', depth + 1);
    }
  })(tree && !tree.error ? tree.root : null, null, 'root', 0);
  return nodes;
}
