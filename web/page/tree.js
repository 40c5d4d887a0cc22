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
// the longest name that fits in `widest` needs, at least `width`; a longer
// name is drawn cut to that width, with an ellipsis, and whole in its tooltip, in the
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

// A name too long for the widest box is drawn cut whichever width the
// boxes have: it does not widen the others' boxes, which stay as wide as
// the names that fit need.
function boxWidth(nodes) {
  const fitting = Array.from(nodes.keys(), measured)
    .filter((width) => width + BOX.padding <= BOX.widest);
  return Math.max(BOX.width, Math.ceil(Math.max(0, ...fitting)) + BOX.padding);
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

// What each figure's svg shows: { drawing (its group), edges (its path),
// box (the boxes' width), groups (each node's group, by key), centres
// (where each node rests, by key) }. A tree drawn after another changes
// only what differs between them: a node that stays keeps its elements, and
// moves by one attribute, so a search, which changes no node, redraws
// little more than its numbers.
const drawings = new WeakMap();

// One node's group, centred on its origin: its box and its name (cut to
// the box, with the whole name kept for the tooltip and the focus), and its
// grade and colour, which update() writes.
function nodeGroup(key, box) {
  const group = svgElement('g', {});
  group.dataset.key = key;
  group.append(svgElement('rect', { x: -box / 2, y: -BOX.height / 2, width: box,
                                    height: BOX.height, rx: 6 }));
  const shown = fitted(key, box);
  if (shown !== key) {
    group.dataset.cut = '';
    const tip = svgElement('title', {});
    tip.textContent = key;
    group.append(tip, keptText({ x: 0, y: -4, class: 'name cut' }, shown),
                 keptText({ x: 0, y: -4, class: 'name whole' }, key));
  } else {
    group.append(keptText({ x: 0, y: -4, class: 'name' }, key));
  }
  group.append(keptText({ x: 0, y: 13, class: 'detail' }, ''));
  return group;
}

// An attribute set only where it changes: an unchanged node is left alone,
// and the browser has nothing of it to style or lay out again.
function setAttributeIfChanged(element, name, value) {
  if (value === null) {
    if (element.hasAttribute(name)) {
      element.removeAttribute(name);
    }
  } else if (element.getAttribute(name) !== String(value)) {
    element.setAttribute(name, value);
  }
}

// Brings a node's group to the node as the tree now holds it: its colour,
// grade, parent and side, and its marks (its place is set apart, as it may
// glide there). order: its number on the search's way down, or 0; change:
// 'inserted', 'changed' or null; current: whether it is the node of the
// move shown, ringed; iterators: the names of the learner's iterators that
// point to it, joined by spaces, or null.
function update(group, placed, { box, order, change, current, iterators }) {
  const { node, parent, side } = placed;
  // Red and black are told apart by more than colour: red nodes have a
  // dashed border, and each node says its colour in words.
  setAttributeIfChanged(group, 'class', `node ${node.color}${current ? ' current' : ''}`);
  setAttributeIfChanged(group, 'data-grade', node.grade);
  setAttributeIfChanged(group, 'data-color', node.color);
  setAttributeIfChanged(group, 'data-parent', parent === null ? '' : parent.key);
  setAttributeIfChanged(group, 'data-side', side);
  setAttributeIfChanged(group, 'data-change', change);
  const detail = group.querySelector('text.detail');
  const said = `${node.gradeLiteral} · ${node.color}`;
  if (detail.textContent !== said) {
    detail.textContent = said;
  }
  if (group.getAttribute('data-compared') !== (order > 0 ? String(order) : null)) {
    group.querySelectorAll('.order').forEach((mark) => mark.remove());
    setAttributeIfChanged(group, 'data-compared', order > 0 ? order : null);
    if (order > 0) {
      // The search's way down, numbered in the order it met the names.
      const x = box / 2 - 4;
      const y = -BOX.height / 2 + 2;
      group.append(svgElement('circle', { cx: x, cy: y, r: 10, class: 'order' }),
                   keptText({ x, y: y + 4, class: 'order' }, String(order)));
    }
  }
  if (group.getAttribute('data-iterators') !== iterators) {
    // The iterators that point to the node, named on a tag at its top left
    // corner: the tag goes wherever the node goes, through every rotation.
    group.querySelectorAll('.iterator').forEach((mark) => mark.remove());
    setAttributeIfChanged(group, 'data-iterators', iterators);
    if (iterators !== null) {
      const x = -box / 2 - 6;
      const y = -BOX.height / 2 - 8;
      group.append(svgElement('rect', { x, y, width: 7 * iterators.length + 10, height: 16,
                                        rx: 8, class: 'iterator' }),
                   keptText({ x: x + 5, y: y + 12, class: 'iterator' }, iterators));
    }
  }
  const ring = group.querySelector('rect.current-ring');
  if (current && ring === null) {
    // A ring around the box, beside the colours and the other marks.
    group.append(svgElement('rect', { x: -box / 2 - 5, y: -BOX.height / 2 - 5, width: box + 10,
                                      height: BOX.height + 10, rx: 9, class: 'current-ring' }));
  } else if (!current && ring !== null) {
    ring.remove();
  }
}

// Draws the nodes into the svg, over what it showed: the nodes it already
// shows are kept and changed, the others made or taken out. Nodes drawn
// before that move start where they were and glide to their new places
// (glide: whether to); a rotation is seen as one movement.
// marks.compared: the names the search compared, in order; marks.changes:
// key -> 'inserted' or 'changed'; marks.current: the key of the node of the
// move shown; marks.way: the names of a way down, whose edges are drawn
// as the search's; marks.iterators: key -> the names of the iterators there.
function draw(svg, nodes, where, marks, glide) {
  const { box, centres, width, height: tall } = where;
  setAttributeIfChanged(svg, 'viewBox', `0 0 ${width} ${tall}`);
  setAttributeIfChanged(svg, 'width', width);
  setAttributeIfChanged(svg, 'height', tall);
  let drawn = drawings.get(svg);
  const before = drawn ? drawn.centres : new Map();
  if (!drawn || drawn.box !== box || svg.firstChild !== drawn.drawing) {
    // The first drawing, or boxes of another width: every node is made anew.
    drawn = { drawing: svgElement('g', {}), edges: svgElement('path', { class: 'edge' }),
              way: svgElement('path', { class: 'way' }), box, groups: new Map() };
    drawn.drawing.append(drawn.edges, drawn.way);
    svg.replaceChildren(drawn.drawing);
    drawings.set(svg, drawn);
  }
  // Whatever else another part of the page drew on this tree (the places
  // to tap, in Check yourself) belonged to the tree before.
  while (svg.lastChild !== drawn.drawing) {
    svg.lastChild.remove();
  }
  drawn.centres = centres;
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
  setAttributeIfChanged(drawn.edges, 'd', edges);
  // The edges the search took, from each name it compared to the next,
  // drawn over the others: only where the next is a child of the one
  // before on this very tree.
  let way = '';
  const taken = marks.way || [];
  for (let i = 1; i < taken.length; i++) {
    const placed = nodes.get(taken[i]);
    if (placed && placed.parent !== null && placed.parent.key === taken[i - 1]) {
      const from = centres.get(taken[i - 1]);
      const to = centres.get(taken[i]);
      way += `M${from.x} ${from.y}L${to.x} ${to.y}`;
    }
  }
  setAttributeIfChanged(drawn.way, 'd', way === '' ? null : way);
  for (const [key, group] of drawn.groups) {
    if (!nodes.has(key)) {
      group.remove();
      drawn.groups.delete(key);
    }
  }
  const compared = marks.compared || [];
  const moves = [];
  for (const [key, placed] of nodes) {
    let group = drawn.groups.get(key);
    if (group === undefined) {
      group = nodeGroup(key, box);
      drawn.groups.set(key, group);
      drawn.drawing.append(group);
    }
    update(group, placed, { box, order: compared.indexOf(key) + 1,
                            change: marks.changes?.get(key) ?? null,
                            current: marks.current === key,
                            iterators: marks.iterators?.get(key) ?? null });
    const to = centres.get(key);
    const from = before.get(key);
    if (glide && from && (from.x !== to.x || from.y !== to.y)) {
      // Drawn where it was: the first frame shows the tree as the move
      // starts, and the node has not been touched to show it.
      placeAt(group, from);
      moves.push([group, from, to]);
    } else {
      placeAt(group, to);
    }
  }
  if (moves.length > 0) {
    // The edges, drawn at the new places, wait while the nodes glide.
    svg.classList.add('moving');
    glides.set(svg, { moves, start: null });
    glideFrame ||= requestAnimationFrame(glideOn);
  } else if (glides.delete(svg)) {
    svg.classList.remove('moving');
  }
}

function placeAt(group, at) {
  setAttributeIfChanged(group, 'transform', `translate(${at.x} ${at.y})`);
}

// Each drawing whose nodes are on their way: { moves (each [group, from,
// to]), start }. A glide starts at the first frame drawn after it was set
// (start is null until then) and moves its nodes a little each frame,
// easing in and out.
const glides = new Map();
let glideFrame = 0;
function glideOn(now) {
  glideFrame = 0;
  for (const [svg, glide] of glides) {
    glide.start ??= now;
    const done = Math.min(1, (now - glide.start) / GLIDE_MS);
    const eased = (1 - Math.cos(Math.PI * done)) / 2;
    for (const [group, from, to] of glide.moves) {
      placeAt(group, done < 1 ? { x: from.x + (to.x - from.x) * eased,
                                  y: from.y + (to.y - from.y) * eased } : to);
    }
    if (done === 1) {
      svg.classList.remove('moving');
      glides.delete(svg);
    }
  }
  if (glides.size > 0) {
    glideFrame = requestAnimationFrame(glideOn);
  }
}

// Where a drawn node's box rests (once any glide has ended), in the
// drawing's own units: { x, y, width, height }, or null.
export function nodePlace(figure, key) {
  const drawn = drawings.get(figure.querySelector('svg'));
  const at = drawn?.centres.get(key);
  if (at === undefined) {
    return null;
  }
  return { x: at.x - drawn.box / 2, y: at.y - BOX.height / 2, width: drawn.box,
           height: BOX.height };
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
  // A tree wider than its figure says so, over it, where it is seen.
  setAttributeIfChanged(scroller, 'data-scrolls', scrolls ? '' : null);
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

// The tree as nested lists, from its walk: each node an item saying its
// name, grade and colour, with its children in a list under it. The walk
// meets a left child before its parent's right one, so each list reads
// left child, then right.
function listItems(nodes) {
  const items = new Map();
  let root = null;
  for (const [key, { node, parent, side }] of nodes) {
    const item = document.createElement('li');
    item.textContent = `${parent === null ? 'root' : `${side} child`}: ${key}, ` +
      `${gradeSaid(node)}, ${node.color}`;
    items.set(key, item);
    if (parent === null) {
      root = item;
    }
  }
  for (const [key, { parent }] of nodes) {
    if (parent !== null) {
      const above = items.get(parent.key);
      let list = above.querySelector(':scope > ul');
      if (list === null) {
        list = document.createElement('ul');
        above.append(list);
      }
      list.append(items.get(key));
    }
  }
  return root === null ? [] : [root];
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
// figcaption and a ul). drawn: the tree drawn there before, or null; given,
// the nodes glide from where the figure showed them. marks.compared: the
// names a search compared on this very tree, numbered in order;
// marks.changes: key -> 'inserted' or 'changed', ringed; marks.current: the
// key of the node of the move shown, ringed apart; marks.caption: the
// caption (by default the tree's shape, after marks.lead if given);
// marks.focus: the key of the node to keep in view; marks.way: the names
// of the search's way down so far, its edges drawn bold; marks.iterators:
// key -> the names of the learner's iterators that point to it, tagged.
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
    drawings.delete(svg);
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
  draw(svg, nodes, where, marks,
       !reducedMotion.matches && drawn !== null && !drawn.error && drawn.root !== null);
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
      list.replaceChildren(...listItems(nodes));
    }
  }, 0);
  caption.textContent = marks.caption ??
    `${marks.lead ?? ''}${shapeSaid(nodes.size, where.depth)}`;
  return caption.textContent;
}
