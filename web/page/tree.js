// The roster's red-black tree, as the running program holds it: drawn as
// SVG, told as a nested list for screen readers, and summed up in one line.

const SVG = 'http://www.w3.org/2000/svg';
const BOX = { width: 124, height: 40, gapX: 8, gapY: 30 };

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    element.setAttribute(key, value);
  }
  return element;
}

// Each node with its depth, its parent and its place in key order, which
// is its column: a search tree drawn this way reads left to right in order.
function flatten(root) {
  const nodes = [];
  (function visit(node, parent, side, depth) {
    if (node === null) {
      return;
    }
    visit(node.left, node, 'left', depth + 1);
    nodes.push({ node, parent, side, depth, column: nodes.length });
    visit(node.right, node, 'right', depth + 1);
  })(root, null, 'root', 0);
  return nodes;
}

function height(node) {
  return node === null ? 0 : 1 + Math.max(height(node.left), height(node.right));
}

function draw(svg, nodes) {
  const centre = new Map();
  for (const placed of nodes) {
    centre.set(placed.node, {
      x: placed.column * (BOX.width + BOX.gapX) + BOX.width / 2 + BOX.gapX,
      y: placed.depth * (BOX.height + BOX.gapY) + BOX.height / 2 + 4,
    });
  }
  const depth = Math.max(0, ...nodes.map((placed) => placed.depth));
  const width = nodes.length * (BOX.width + BOX.gapX) + BOX.gapX;
  svg.setAttribute('viewBox', `0 0 ${width} ${(depth + 1) * (BOX.height + BOX.gapY)}`);
  svg.style.maxWidth = `${width}px`;
  // Edges first, so that the boxes cover their ends.
  for (const placed of nodes) {
    if (placed.parent !== null) {
      const from = centre.get(placed.parent);
      const to = centre.get(placed.node);
      svg.append(svgElement('line', { x1: from.x, y1: from.y, x2: to.x, y2: to.y,
                                      class: 'edge' }));
    }
  }
  for (const placed of nodes) {
    const { node, parent, side } = placed;
    const at = centre.get(node);
    const group = svgElement('g', {
      class: `node ${node.color}`, 'data-key': node.key, 'data-grade': node.grade,
      'data-color': node.color, 'data-parent': parent === null ? '' : parent.key,
      'data-side': side,
    });
    // Red and black are told apart by more than colour: red nodes have a
    // dashed border, and each node says its colour in words.
    group.append(svgElement('rect', { x: at.x - BOX.width / 2, y: at.y - BOX.height / 2,
                                      width: BOX.width, height: BOX.height, rx: 6 }));
    const name = svgElement('text', { x: at.x, y: at.y - 4 });
    name.textContent = node.key;
    const detail = svgElement('text', { x: at.x, y: at.y + 13, class: 'detail' });
    detail.textContent = `${node.grade} · ${node.color}`;
    group.append(name, detail);
    svg.append(group);
  }
}

function listItem(node, role) {
  const item = document.createElement('li');
  item.textContent = `${role}${node.key}, grade ${node.grade}, ${node.color}`;
  const children = [['left', node.left], ['right', node.right]].filter(([, child]) => child);
  if (children.length > 0) {
    const list = document.createElement('ul');
    list.append(...children.map(([side, child]) => listItem(child, `${side} child: `)));
    item.append(list);
  }
  return item;
}

// What a learner should take away from this tree, given the one before.
function summary(root, nodes, before) {
  if (root === null) {
    return 'The roster is empty: the map holds no nodes yet.';
  }
  const levels = height(root);
  let text = `${nodes.length} entries, height ${levels}: finding any name compares at most ` +
    `${levels} names.`;
  const erased = before === null || before.error ? [] : flatten(before.root).filter(
    (old) => !nodes.some((placed) => placed.node.key === old.node.key));
  if (erased.length === 1) {
    // erase() unlinks a node with two children by moving the next key
    // in order into its place; a node with one child is replaced by it.
    const gone = erased[0].node;
    let heir = null;
    if (gone.left !== null && gone.right !== null) {
      heir = gone.right;
      while (heir.left !== null) {
        heir = heir.left;
      }
      text += ` ${gone.key} was erased: ${heir.key}, the next name in order, took its place.`;
    } else if (gone.left !== null || gone.right !== null) {
      heir = gone.left || gone.right;
      text += ` ${gone.key} was erased: its only child, ${heir.key}, took its place.`;
    } else {
      text += ` ${gone.key} was erased: a leaf, so no other node moved into its place.`;
    }
  }
  return text;
}

// Draws tree ({root} or {error}) into the figure (an svg, a figcaption and
// a ul); before is the tree last drawn there, or null. Returns the summary
// line.
export function showTree(figure, tree, before) {
  const svg = figure.querySelector('svg');
  const caption = figure.querySelector('figcaption');
  const list = figure.querySelector('ul');
  svg.replaceChildren();
  list.replaceChildren();
  if (tree.error) {
    console.error(`The roster's tree cannot be read: ${tree.error}`);
    caption.textContent = `The roster's tree cannot be shown: ${tree.error}.`;
    return caption.textContent;
  }
  const nodes = flatten(tree.root);
  draw(svg, nodes);
  if (tree.root !== null) {
    list.append(listItem(tree.root, 'root: '));
  }
  caption.textContent = summary(tree.root, nodes, before);
  return caption.textContent;
}

