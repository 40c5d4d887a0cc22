// The roster's red-black tree, as the running program holds it: drawn as
// SVG, told as a nested list for screen readers, and summed up in one line.
// The same drawing serves the lesson's tree and the explorer's: it is drawn
// at its own size, so that no name is smaller than its font, and a tree wider
// than its figure scrolls inside the figure. Nodes that moved since the tree
// drawn before glide to their new places. Names and grades are drawn as the
// program gives them: every space of a name kept, each grade as its C++
// literal.
import { nodesOf } from './tree-nodes.js';

const SVG = 'http://www.w3.org/2000/svg';
// The names' font (13 px, as page.css sets it): the boxes are as wide as
// the longest name needs, at least `width` and at most `widest`; a longer
// name is drawn cut, with an ellipsis, and whole in its tooltip, in the
// list for screen readers and while the figure has the focus. So one long
// name cannot push the root out of view.
const NAME_FONT = '13px system-ui, sans-serif';
// top: room above the root for its number when a search compared it.
const BOX = { width: 124, widest: 180, height: 40, gapX: 8, gapY: 30, padding: 16, top: 12 };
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

// Each text's width, measured once.
const widths = new Map();
function measured(text) {
  if (measure === null) {
    measure = document.createElement('canvas').getContext('2d');
    measure.font = NAME_FONT;
  }
  if (!widths.has(text)) {
    widths.set(text, measure.measureText(text).width);
  }
  return widths.get(text);
}

function boxWidth(nodes) {
  const widest = Math.max(0, ...Array.from(nodes.keys(), measured));
  return Math.min(BOX.widest, Math.max(BOX.width, Math.ceil(widest) + BOX.padding));
}

// The name as it fits in a box of that width: whole, or cut between
// characters with an ellipsis.
function fitted(name, box) {
  const room = box - BOX.padding;
  if (measured(name) <= room) {
    return name;
  }
  const characters = Array.from(name);
  let kept = characters.length;
  while (kept > 1 && measured(`${characters.slice(0, kept).join('')}…`) > room) {
    kept--;
  }
  return `${characters.slice(0, kept).join('')}…`;
}

// Where each node's centre lies, by key, and the drawing's size. Two nodes
// next to each other in key order are never on the same level (one is
// below the other), so the columns are half a box apart: boxes on one level
// are still a whole box and a gap apart, and the tree is half as wide.
function layout(nodes) {
  const width = boxWidth(nodes);
  const pitch = (width + BOX.gapX) / 2;
  const centres = new Map();
  let depth = 0;
  for (const [key, placed] of nodes) {
    centres.set(key, {
      x: BOX.gapX + width / 2 + placed.column * pitch,
      y: placed.depth * (BOX.height + BOX.gapY) + BOX.height / 2 + BOX.top,
    });
    depth = Math.max(depth, placed.depth);
  }
  return {
    box: width,
    centres,
    depth: nodes.size === 0 ? 0 : depth + 1,
    width: 2 * BOX.gapX + width + Math.max(0, nodes.size - 1) * pitch,
    height: (depth + 1) * (BOX.height + BOX.gapY) + BOX.top,
  };
}

// Text that keeps every space (page.css draws it white-space: pre): two
// spaces in a name are drawn as two.
function keptText(attributes, text) {
  const element = svgElement('text', attributes);
  element.textContent = text;
  return element;
}

// Draws the nodes into a group of their own, which it returns: the drawing
// before is then taken out as one element, not node by node.
// marks.compared: the names the search compared, in order; marks.changes:
// key -> 'inserted' or 'changed'.
function draw(svg, nodes, where, marks) {
  const { box, centres, width, height: tall } = where;
  svg.setAttribute('viewBox', `0 0 ${width} ${tall}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', tall);
  const drawing = svgElement('g', {});
  // Edges first, so that the boxes cover their ends: one path, a line from
  // each parent to each child, rather than an element for every edge.
  let edges = '';
  for (const [key, placed] of nodes) {
    if (placed.parent !== null) {
      const from = centres.get(placed.parent.key);
      const to = centres.get(key);
      edges += `M${from.x} ${from.y}L${to.x} ${to.y}`;
    }
  }
  if (edges !== '') {
    drawing.append(svgElement('path', { d: edges, class: 'edge' }));
  }
  const compared = marks.compared || [];
  // Every node starts as a copy of one group with its box, made once for
  // the drawing: copied whole, rather than built element by element.
  const model = svgElement('g', {});
  model.append(svgElement('rect', { width: box, height: BOX.height, rx: 6 }));
  for (const [key, { node, parent, side }] of nodes) {
    const at = centres.get(key);
    const group = model.cloneNode(true);
    group.setAttribute('class', `node ${node.color}`);
    Object.assign(group.dataset, { key, grade: node.grade, color: node.color,
                                   parent: parent === null ? '' : parent.key, side });
    const order = compared.indexOf(key) + 1;
    if (order > 0) {
      group.dataset.compared = order;
    }
    if (marks.changes && marks.changes.has(key)) {
      group.dataset.change = marks.changes.get(key);
    }
    // Red and black are told apart by more than colour: red nodes have a
    // dashed border, and each node says its colour in words.
    group.firstChild.setAttribute('x', at.x - box / 2);
    group.firstChild.setAttribute('y', at.y - BOX.height / 2);
    const shown = fitted(key, box);
    if (shown !== key) {
      group.dataset.cut = '';
      const tip = svgElement('title', {});
      tip.textContent = key;
      group.append(tip, keptText({ x: at.x, y: at.y - 4, class: 'name cut' }, shown),
                   keptText({ x: at.x, y: at.y - 4, class: 'name whole' }, key));
    } else {
      group.append(keptText({ x: at.x, y: at.y - 4, class: 'name' }, key));
    }
    group.append(keptText({ x: at.x, y: at.y + 13, class: 'detail' },
                          `${node.gradeLiteral} · ${node.color}`));
    if (order > 0) {
      // The search's way down, numbered in the order it met the names.
      const x = at.x + box / 2 - 4;
      const y = at.y - BOX.height / 2 + 2;
      group.append(svgElement('circle', { cx: x, cy: y, r: 10, class: 'order' }));
      group.append(keptText({ x, y: y + 4, class: 'order' }, String(order)));
    }
    drawing.append(group);
  }
  return drawing;
}

// Where each tree was drawn, by the tree: its nodes glide from there.
const drawnAt = new WeakMap();

// Each node that was drawn before starts where it was and glides to its new
// place: a rotation is seen as one movement. Nodes that move by the same
// offset (a subtree that a rotation carries, the nodes after an inserted
// name) glide together, in a group of their own: the browser animates a
// few groups from the old offset to none, not each node.
// now: the new centres, by key, as layout() placed them.
function glide(svg, drawing, now, before) {
  if (reducedMotion.matches || !before || before.error || before.root === null) {
    return;
  }
  const old = drawnAt.get(before) ?? layout(nodesOf(before)).centres;
  const groups = new Map();
  for (const group of drawing.querySelectorAll('g.node')) {
    const from = old.get(group.dataset.key);
    const to = now.get(group.dataset.key);
    if (from && (from.x !== to.x || from.y !== to.y)) {
      const offset = `translate(${from.x - to.x}px, ${from.y - to.y}px)`;
      if (!groups.has(offset)) {
        groups.set(offset, svgElement('g', {}));
      }
      groups.get(offset).append(group);
    }
  }
  for (const [offset, moving] of groups) {
    drawing.append(moving);
    moving.animate([{ transform: offset }, { transform: 'none' }],
                   { duration: GLIDE_MS, easing: 'ease-in-out' });
  }
  if (groups.size > 0) {
    // The edges, drawn at the new places, wait while the nodes glide.
    svg.classList.add('moving');
    setTimeout(() => svg.classList.remove('moving'), GLIDE_MS);
  }
}

// A figure's scroller takes the focus, with a name, while it scrolls (then
// the keyboard can scroll it too) or while a name is drawn cut (focused, the
// names are drawn whole). width: the drawing's own width; the scroller's is
// kept as it changes, so that nothing is laid out to ask for it.
const scrollerWidths = new WeakMap();
const resized = new ResizeObserver(function (entries) {
  for (const entry of entries) {
    scrollerWidths.set(entry.target, entry.target.clientWidth);
    offerFocus(entry.target, Number(entry.target.querySelector('svg').getAttribute('width')));
  }
});

function offerFocus(scroller, width) {
  const scrolls = width > (scrollerWidths.get(scroller) ?? scroller.clientWidth);
  const cut = scroller.querySelector('g.node[data-cut]') !== null;
  if (scrolls || cut) {
    scroller.tabIndex = 0;
    scroller.setAttribute('role', 'region');
    scroller.setAttribute('aria-label', scrolls
      ? 'The tree, wider than the page: scroll it sideways'
      : 'The tree: focused, its long names are drawn whole');
  } else {
    scroller.removeAttribute('tabindex');
    scroller.removeAttribute('role');
    scroller.removeAttribute('aria-label');
  }
  return scrolls;
}
const watched = new WeakSet();
// The tree each list is to tell, the last one drawn.
const lists = new WeakMap();

// A grade in words for a screen reader: '\0', which a subscript gives the
// name it inserts, is no grade yet.
function gradeSaid(node) {
  return node.grade === '\0' ? 'no grade given yet' : `grade ${node.gradeLiteral}`;
}

function listItem(node, role) {
  const item = document.createElement('li');
  item.textContent = `${role}${node.key}, ${gradeSaid(node)}, ${node.color}`;
  const children = [['left', node.left], ['right', node.right]].filter(([, child]) => child);
  if (children.length > 0) {
    const list = document.createElement('ul');
    list.append(...children.map(([side, child]) => listItem(child, `${side} child: `)));
    item.append(list);
  }
  return item;
}

// The tree's shape in words: its size and height, and what that costs a
// search. size and levels: as the program gives them, or null to count.
export function shapeSaid(size, levels) {
  if (size === 0) {
    return 'The roster is empty: the map holds no nodes.';
  }
  return `${size} ${size === 1 ? 'entry' : 'entries'}, height ${levels}: finding any name ` +
    `compares at most ${levels} ${levels === 1 ? 'name' : 'names'}.`;
}

// Draws tree ({root} or {error}) into the figure (an svg in a scroller, a
// figcaption and a ul). drawn: the tree drawn there before, which the nodes
// glide from, or null. marks.compared: the names a search compared on this
// very tree, numbered in order; marks.changes: key -> 'inserted' or
// 'changed', ringed; marks.caption: the caption (by default the tree's
// shape, after marks.lead if given); marks.focus: the key of the node to
// keep in view.
// Returns the caption.
export function showTree(figure, tree, drawn, marks = {}) {
  const svg = figure.querySelector('svg');
  const scroller = svg.parentElement;
  const caption = figure.querySelector('figcaption');
  const list = figure.querySelector('ul');
  if (!watched.has(scroller)) {
    watched.add(scroller);
    resized.observe(scroller);
  }
  if (tree.error) {
    svg.replaceChildren();
    console.error(`The roster's tree cannot be read: ${tree.error}`);
    caption.textContent = `The roster's tree cannot be shown: ${tree.error}.`;
    lists.set(list, tree);
    list.replaceChildren();
    svg.setAttribute('width', 0);
    offerFocus(scroller, 0);
    return caption.textContent;
  }
  const nodes = nodesOf(tree);
  const where = layout(nodes);
  const drawing = draw(svg, nodes, where, marks);
  glide(svg, drawing, where.centres, drawn);
  svg.replaceChildren(drawing);
  drawnAt.set(tree, where.centres);
  if (offerFocus(scroller, where.width) && tree.root !== null) {
    // A tree wider than its figure shows its root, where every search
    // starts, and the node in focus: both, when they fit, else that node.
    // Scrolled as the next frame is laid out, with the rest of the page.
    const root = where.centres.get(tree.root.key).x;
    const focus = where.centres.has(marks.focus) ? where.centres.get(marks.focus).x : root;
    const room = scrollerWidths.get(scroller) ?? scroller.clientWidth;
    const fits = Math.abs(focus - root) + where.box + 2 * BOX.gapX <= room;
    const left = (fits ? (root + focus) / 2 : focus) - room / 2;
    requestAnimationFrame(() => {
      scroller.scrollLeft = left;
    });
  }
  // The nodes in words, once the drawing is on the screen: a screen reader
  // has them a moment later, and the drawing is not held back for them.
  lists.set(list, tree);
  setTimeout(function () {
    if (lists.get(list) === tree) {
      list.replaceChildren(...(tree.root === null ? [] : [listItem(tree.root, 'root: ')]));
    }
  }, 0);
  caption.textContent = marks.caption ??
    `${marks.lead ?? ''}${shapeSaid(nodes.size, where.depth)}`;
  return caption.textContent;
}
