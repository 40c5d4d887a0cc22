// The explorer at a glance: after each statement, the node that it is about
// (its node of interest) and the window scrolled, if it must be, so that the
// answer, the tree's caption and that node are in view together.

function keysOf(root) {
  const nodes = new Map();
  (function visit(node, parent) {
    if (node !== null) {
      nodes.set(node.key, { node, parent });
      visit(node.left, node);
      visit(node.right, node);
    }
  })(root, null);
  return nodes;
}

// The name a statement looks up: its first string literal, unescaped.
function lookedUp(statement) {
  const literal = /"((?:[^"\\]|\\.)*)"/.exec(statement);
  return literal === null ? null : literal[1].replace(/\\(.)/g, '$1');
}

// The key of the node a statement is about, in the tree after it, or null:
// the node inserted or found; after an erase, the node now in the erased
// node's place, or its parent; otherwise the last node compared.
export function nodeOfInterest(before, after, compared, statement) {
  if (!after || after.error || after.root === null) {
    return null;
  }
  const now = keysOf(after.root);
  const old = before && !before.error ? keysOf(before.root) : new Map();
  const inserted = [...now.keys()].filter((key) => !old.has(key));
  if (old.size > 0 && inserted.length === 1) {
    return inserted[0];
  }
  const erased = [...old.keys()].filter((key) => !now.has(key));
  if (erased.length === 1) {
    const { node, parent } = old.get(erased[0]);
    // A node with two children gives its place to the next name in order;
    // with one, to that child; a leaf leaves its parent where it was.
    let heir = null;
    if (node.left !== null && node.right !== null) {
      heir = node.right;
      while (heir.left !== null) {
        heir = heir.left;
      }
    } else {
      heir = node.left || node.right || parent;
    }
    if (heir !== null && now.has(heir.key)) {
      return heir.key;
    }
  }
  const name = lookedUp(statement);
  if (name !== null && now.has(name) && compared.includes(name)) {
    return name;
  }
  const last = compared[compared.length - 1];
  return last !== undefined && now.has(last) ? last : null;
}

// Where a node of a drawn tree will be once it has glided into place: its
// box, in the window's coordinates.
export function nodeBox(figure, key) {
  const box = figure.querySelector(`g.node[data-key="${CSS.escape(key)}"] rect`);
  if (box === null) {
    return null;
  }
  const svg = figure.querySelector('svg').getBoundingClientRect();
  const x = svg.left + Number(box.getAttribute('x'));
  const y = svg.top + Number(box.getAttribute('y'));
  return { top: y, bottom: y + Number(box.getAttribute('height')), left: x,
           right: x + Number(box.getAttribute('width')) };
}

// Scrolls the window as little as it can so that every box is in it; when
// they cannot all be, the first ones win (the answer, then the node).
export function bringIntoView(boxes) {
  const margin = 8;
  const room = window.innerHeight;
  let top = Infinity;
  let bottom = -Infinity;
  for (const box of boxes.filter((box) => box !== null)) {
    if (Math.max(bottom, box.bottom) - Math.min(top, box.top) + 2 * margin > room) {
      break;
    }
    top = Math.min(top, box.top);
    bottom = Math.max(bottom, box.bottom);
  }
  if (top === Infinity) {
    return;
  }
  let by = 0;
  if (top - margin < 0) {
    by = top - margin;
  } else if (bottom + margin > room) {
    by = bottom + margin - room;
  }
  if (by !== 0) {
    window.scrollBy({ top: by, behavior: 'instant' });
  }
}
