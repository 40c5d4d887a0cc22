// The roster's red-black tree, as the running program holds it: drawn as
// SVG, told as a nested list for screen readers, and summed up in one line.
// The same drawing serves the lesson's tree and the explorer's: it is drawn
// at its own size, so that no name is smaller than its font, and a tree wider
// than its figure scrolls inside the figure. Nodes that moved since the tree
// before glide to their new places.

const SVG = 'http://www.w3.org/2000/svg';
// The names' font (13 px, as page.css sets it): the boxes are as wide as
// the longest name needs, and at least this wide.
const NAME_FONT = '13px system-ui, sans-serif';
// top: room above the root for its number when a search compared it.
const BOX = { width: 124, height: 40, gapX: 8, gapY: 30, padding: 16, top: 12 };
const GLIDE_MS = 500;
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
let measure = null;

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

function boxWidth(nodes) {
  if (measure === null) {
    measure = document.createElement('canvas').getContext('2d');
    measure.font = NAME_FONT;
  }
  const widest = Math.max(0, ...nodes.map((placed) => measure.measureText(placed.node.key).width));
  return Math.max(BOX.width, Math.ceil(widest) + BOX.padding);
}

// Where each node's centre lies, by key, and the drawing's size. Two nodes
// next to each other in key order are never on the same level (one is
// below the other), so the columns are half a box apart: boxes on one level
// are still a whole box and a gap apart, and the tree is half as wide.
function layout(nodes) {
  const width = boxWidth(nodes);
  const pitch = (width + BOX.gapX) / 2;
  const centres = new Map();
  for (const placed of nodes) {
    centres.set(placed.node.key, {
      x: BOX.gapX + width / 2 + placed.column * pitch,
      y: placed.depth * (BOX.height + BOX.gapY) + BOX.height / 2 + BOX.top,
    });
  }
  const depth = Math.max(0, ...nodes.map((placed) => placed.depth));
  return {
    box: width,
    centres,
    width: 2 * BOX.gapX + width + Math.max(0, nodes.length - 1) * pitch,
    height: (depth + 1) * (BOX.height + BOX.gapY) + BOX.top,
  };
}

// marks.compared: the names the last search compared, in order;
// marks.changes: key -> 'inserted' or 'changed'. Returns where each node's
// centre lies, by key.
function draw(svg, nodes, marks) {
  const { box, centres, width, height: tall } = layout(nodes);
  svg.setAttribute('viewBox', `0 0 ${width} ${tall}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', tall);
  // Edges first, so that the boxes cover their ends.
  for (const placed of nodes) {
    if (placed.parent !== null) {
      const from = centres.get(placed.parent.key);
      const to = centres.get(placed.node.key);
      svg.append(svgElement('line', { x1: from.x, y1: from.y, x2: to.x, y2: to.y,
                                      class: 'edge' }));
    }
  }
  const compared = marks.compared || [];
  for (const placed of nodes) {
    const { node, parent, side } = placed;
    const at = centres.get(node.key);
    const group = svgElement('g', {
      class: `node ${node.color}`, 'data-key': node.key, 'data-grade': node.grade,
      'data-color': node.color, 'data-parent': parent === null ? '' : parent.key,
      'data-side': side,
    });
    const order = compared.indexOf(node.key) + 1;
    if (order > 0) {
      group.dataset.compared = order;
    }
    if (marks.changes && marks.changes.has(node.key)) {
      group.dataset.change = marks.changes.get(node.key);
    }
    // Red and black are told apart by more than colour: red nodes have a
    // dashed border, and each node says its colour in words.
    group.append(svgElement('rect', { x: at.x - box / 2, y: at.y - BOX.height / 2,
                                      width: box, height: BOX.height, rx: 6 }));
    const name = svgElement('text', { x: at.x, y: at.y - 4 });
    name.textContent = node.key;
    const detail = svgElement('text', { x: at.x, y: at.y + 13, class: 'detail' });
    detail.textContent = `${node.grade} · ${node.color}`;
    group.append(name, detail);
    if (order > 0) {
      // The search's way down, numbered in the order it met the names.
      const x = at.x + box / 2 - 4;
      const y = at.y - BOX.height / 2 + 2;
      group.append(svgElement('circle', { cx: x, cy: y, r: 10, class: 'order' }));
      const number = svgElement('text', { x, y: y + 4, class: 'order' });
      number.textContent = order;
      group.append(number);
    }
    svg.append(group);
  }
  return centres;
}

// Each node that was drawn before starts where it was and glides to its new
// place (First, Last, Invert, Play): a rotation is seen as one movement.
// now: the new centres, by key, as draw() placed them.
function glide(svg, now, before) {
  if (reducedMotion.matches || before === null || before.error || before.root === null) {
    return;
  }
  const old = layout(flatten(before.root)).centres;
  const moved = [];
  for (const group of svg.querySelectorAll('g.node')) {
    const from = old.get(group.dataset.key);
    const to = now.get(group.dataset.key);
    if (from && (from.x !== to.x || from.y !== to.y)) {
      group.style.transform = `translate(${from.x - to.x}px, ${from.y - to.y}px)`;
      moved.push(group);
    }
  }
  if (moved.length === 0) {
    return;
  }
  svg.classList.add('moving');
  // Laid out at the old places first, then let go.
  svg.getBoundingClientRect();
  requestAnimationFrame(function () {
    for (const group of moved) {
      group.classList.add('gliding');
      group.style.transform = '';
    }
    setTimeout(() => svg.classList.remove('moving'), GLIDE_MS);
  });
}

// A figure's scroller takes the focus, with a name, only while it scrolls:
// then the keyboard can scroll it too.
function offerScrolling(scroller) {
  if (scroller.scrollWidth > scroller.clientWidth) {
    scroller.tabIndex = 0;
    scroller.setAttribute('role', 'region');
    scroller.setAttribute('aria-label', 'The tree, wider than the page: scroll it sideways');
  } else {
    scroller.removeAttribute('tabindex');
    scroller.removeAttribute('role');
    scroller.removeAttribute('aria-label');
  }
}
const watched = new WeakSet();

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

// What changed from the tree before: the names inserted, the grades
// changed (key -> the grade before) and the nodes erased.
function changesFrom(before, nodes) {
  const known = before !== null && !before.error;
  const old = known ? flatten(before.root) : [];
  const oldByKey = new Map(old.map((placed) => [placed.node.key, placed.node]));
  const keys = new Set(nodes.map((placed) => placed.node.key));
  return {
    inserted: nodes.filter((placed) => known && !oldByKey.has(placed.node.key))
      .map((placed) => placed.node),
    changed: nodes.filter((placed) => oldByKey.has(placed.node.key) &&
                          oldByKey.get(placed.node.key).grade !== placed.node.grade)
      .map((placed) => [placed.node, oldByKey.get(placed.node.key).grade]),
    erased: old.filter((placed) => !keys.has(placed.node.key)).map((placed) => placed.node),
  };
}

function grade(letter) {
  return letter === '\0' ? "'\\0'" : `'${letter}'`;
}

// What a learner should take away from this tree, given what changed.
function summary(root, nodes, changes, compared) {
  if (root === null) {
    return 'The roster is empty: the map holds no nodes yet.';
  }
  const levels = height(root);
  let text = `${nodes.length} ${nodes.length === 1 ? 'entry' : 'entries'}, height ${levels}`;
  if (compared) {
    text += `; the search compared ${compared.length} ${compared.length === 1 ? 'name' : 'names'}` +
      ` (at most ${levels} to find any name).`;
  } else {
    text += `: finding any name compares at most ${levels} names.`;
  }
  if (changes.inserted.length === 1) {
    text += ` ${changes.inserted[0].key} was inserted.`;
  }
  for (const [node, was] of changes.changed) {
    text += ` ${node.key}'s grade changed from ${grade(was)} to ${grade(node.grade)}.`;
  }
  if (changes.erased.length === 1) {
    // erase() unlinks a node with two children by moving the next key
    // in order into its place; a node with one child is replaced by it.
    const gone = changes.erased[0];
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

// Draws tree ({root} or {error}) into the figure (an svg in a scroller, a
// figcaption and a ul); before is the tree as it was before the statements
// that made this one, or null, and the caption names what changed from it;
// marks.compared, if given, the names the last search compared, in order;
// marks.drawn, if given, the tree last drawn there, which the nodes glide
// from (by default before: shown step after step, they are the same);
// marks.note, if given, what the caption adds about this moment;
// marks.focus, if given, the key of the node to keep in view.
// Returns the summary line.
export function showTree(figure, tree, before, marks = {}) {
  const svg = figure.querySelector('svg');
  const scroller = svg.parentElement;
  const caption = figure.querySelector('figcaption');
  const list = figure.querySelector('ul');
  svg.replaceChildren();
  list.replaceChildren();
  if (!watched.has(scroller)) {
    watched.add(scroller);
    window.addEventListener('resize', () => offerScrolling(scroller));
  }
  if (tree.error) {
    console.error(`The roster's tree cannot be read: ${tree.error}`);
    caption.textContent = `The roster's tree cannot be shown: ${tree.error}.`;
    offerScrolling(scroller);
    return caption.textContent;
  }
  const nodes = flatten(tree.root);
  const changes = changesFrom(before, nodes);
  const centres = draw(svg, nodes, {
    compared: marks.compared,
    changes: new Map([...changes.inserted.map((node) => [node.key, 'inserted']),
                      ...changes.changed.map(([node]) => [node.key, 'changed'])]),
  });
  glide(svg, centres, marks.drawn === undefined ? before : marks.drawn);
  offerScrolling(scroller);
  if (tree.root !== null && scroller.scrollWidth > scroller.clientWidth) {
    // A tree wider than its figure shows its root, where every search
    // starts, and the node in focus: both, when they fit, else that node.
    const root = centres.get(tree.root.key).x;
    const focus = centres.has(marks.focus) ? centres.get(marks.focus).x : root;
    const fits = Math.abs(focus - root) + layout(nodes).box + 2 * BOX.gapX <= scroller.clientWidth;
    scroller.scrollLeft = (fits ? (root + focus) / 2 : focus) - scroller.clientWidth / 2;
  }
  if (tree.root !== null) {
    list.append(listItem(tree.root, 'root: '));
  }
  caption.textContent = summary(tree.root, nodes, changes, marks.compared) +
    (marks.note ? ` ${marks.note}` : '');
  return caption.textContent;
}
