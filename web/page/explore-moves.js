// How the tree got there: the moves by which one statement changed the
// map's red-black tree, one at a time. Each move is one step of the
// textbook's insert or erase: a node attached red, a recoloring, a rotation,
// a node unlinked or replaced by its successor. The program works the moves
// out from the real tree before the statement and checks that, applied in
// order, they give the map's own tree after it; the page draws the tree it
// hands over after each move, and computes none itself.
import { showTree } from './tree.js';
import { bringIntoView, nodeBox } from './explore-glance.js';

// A learner reads the move's sentence while its nodes glide (half a second).
const PACE_MS = 1400;
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

function same(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

// The rotation among the moves of one textbook case, for its sentence.
function turn(group) {
  const rotation = group.find((move) => move.move.startsWith('rotate-'));
  return rotation ? { side: rotation.move.slice('rotate-'.length), at: rotation.at } : null;
}

function place(name, parent) {
  return name === '' ? `the empty place below ${parent}` : name;
}

function uncle(name) {
  return name === '' ? 'its uncle, an empty place, counts as black' : `its uncle ${name} is black`;
}

// Why this move is made: the textbook case, in a plain sentence, from the
// names the program gives it. group: every move of the same case.
function because(move, group) {
  const names = move.names || {};
  const turned = turn(group);
  const turning = turned ? `the tree turns ${turned.side} at ${turned.at}` : 'the tree turns';
  switch (move.case) {
    case 'attach':
      return move.side === 'root'
        ? `${move.at} is the first node: it becomes the root, red, as every new node is.`
        : `The search ended at an empty place below ${move.parent}: ${move.at} is attached ` +
          'there, red, as every new node is, so that no path gains a black node.';
    case 'red-uncle':
      return `${names.node}'s parent ${names.parent} and its uncle ${names.uncle} are both red, ` +
        `so the red moves up to ${names.grandparent}.`;
    case 'black-uncle-inner':
      return `${names.node}'s parent ${names.parent} is red but ${uncle(names.uncle)}, and ` +
        `${names.node} is an inner grandchild of ${names.grandparent}: first ${turning}, ` +
        'so that the two reds line up on the outside.';
    case 'black-uncle-outer':
      return `${names.node}'s parent ${names.parent} is red but ${uncle(names.uncle)}, so ` +
        `${turning}: ${names.parent} turns black and ${names.grandparent} red.`;
    case 'root':
      return `${names.node} is the root, and the root is always black.`;
    case 'unlink':
      return names.child
        ? `${move.at} has only one child, so ${names.child} takes its place.`
        : `${move.at} has no child: it is taken out and leaves an empty place.`;
    case 'replace':
      return `${move.at} has two children, so ${names.successor}, the next name in order, ` +
        `leaves its own place and takes ${move.at}'s place, children and color.`;
    case 'red-sibling':
      return `${place(names.node, names.parent)} lacks a black node and its sibling ` +
        `${names.sibling} is red, so ${turning}: the sibling it then has is black.`;
    case 'black-sibling-black-nephews':
      return `${place(names.node, names.parent)} lacks a black node, and its sibling ` +
        `${names.sibling} and both of its children are black, so ${names.sibling} turns red ` +
        `and the lack moves up to ${names.parent}.`;
    case 'near-nephew-red':
      return `${place(names.node, names.parent)} lacks a black node; its sibling ` +
        `${names.sibling} is black, its near child ${names.nephew} red and its far one black, ` +
        `so ${turning}: the red child is then the far one.`;
    case 'far-nephew-red':
      return `${place(names.node, names.parent)} lacks a black node; its sibling ` +
        `${names.sibling} is black and its far child ${names.nephew} is red, so ${turning}, ` +
        `which gives ${place(names.node, names.parent)} the black it lacked.`;
    case 'end':
      return `${names.node} is red or the root: made black, it gives back the black node ` +
        'that was missing.';
    default:
      return '';
  }
}

// The moves split into their textbook cases: each case's moves carry the
// same case and names, one after another.
function groups(moves) {
  const of = [];
  let group = [];
  moves.forEach(function (move, index) {
    if (index > 0 && (move.case !== moves[index - 1].case ||
                      !same(move.names, moves[index - 1].names))) {
      group = [];
    }
    group.push(move);
    of.push(group);
  });
  return of;
}

// The node to mark at a move: the one it acts on, or, where that node has
// gone, the one that took its place.
function marked(move) {
  if (move.move === 'replace') {
    return move.by;
  }
  if (move.move === 'unlink') {
    return move.names && move.names.child ? move.names.child : null;
  }
  return move.at;
}

function markNode(figure, key) {
  for (const group of figure.querySelectorAll('svg g.node')) {
    if (group.dataset.key === key) {
      group.classList.add('current');
      // A ring around the box, beside the colors and the other marks.
      const box = group.querySelector('rect');
      const ring = document.createElementNS('http://www.w3.org/2000/svg', 'rect');
      for (const [name, grow] of [['x', -5], ['y', -5], ['width', 10], ['height', 10]]) {
        ring.setAttribute(name, Number(box.getAttribute(name)) + grow);
      }
      ring.setAttribute('rx', 9);
      ring.setAttribute('class', 'current-ring');
      group.append(ring);
    }
  }
}

// Disables or enables a button; one that disables itself while it has the
// focus hands it on to the button the learner presses next (next), so that
// the focus never falls to the page, where Space would scroll it.
export function setDisabled(button, disabled, next) {
  const focused = document.activeElement === button;
  button.disabled = disabled;
  if (disabled && focused) {
    // Beside the one that had it, in view already: the window stays where
    // the move put it.
    next.focus({ preventScroll: true });
  }
}

// The node of a move in view: a tree wider than its figure is scrolled
// sideways to it, and the window, while it shows the figure, up or down,
// each as little as it can.
function keepInView(figure, key) {
  const box = key === null ? null : nodeBox(figure, key);
  if (box === null) {
    return;
  }
  const scroller = figure.querySelector('svg').parentElement;
  const shown = scroller.getBoundingClientRect();
  if (box.left < shown.left) {
    scroller.scrollLeft -= shown.left - box.left + 8;
  } else if (box.right > shown.right) {
    scroller.scrollLeft += box.right - shown.right + 8;
  }
  const seen = figure.getBoundingClientRect();
  if (seen.bottom > 0 && seen.top < window.innerHeight) {
    bringIntoView([nodeBox(figure, key)]);
  }
}

// What a statement's moves say, one line each, for a live region.
export function movesInWords(record) {
  if (record.unchecked) {
    return [`The moves are not shown: ${record.unchecked}.`];
  }
  const moves = record.moves || [];
  if (moves.length === 0) {
    return [];
  }
  const of = groups(moves);
  return [`How the tree got there, in ${moves.length} ${moves.length === 1 ? 'move' : 'moves'}:`,
          ...moves.map((move, index) => `${index + 1}. ${move.text}: ${because(move, of[index])}`)];
}

// The moves of a statement, as handed over by the program, checked once
// more against the tree read after it: the page shows moves only when the
// last of them is the map's own tree. Returns the record to show, or one
// with the reason it cannot be shown.
export function checkedMoves(record, after) {
  if (!record || record.unchecked || !record.moves || record.moves.length === 0) {
    return record || { moves: [] };
  }
  if (!same(record.moves[record.moves.length - 1].tree, after)) {
    return { unchecked: 'worked out from the tree before, they do not give the map\'s own tree ' +
             'after' };
  }
  return record;
}

// Offers the moves of one statement at a time in parts: { box (shown only
// while there are moves or a reason why not), figure (drawn as showTree
// draws), list (an ol, one li a move), position (the "Move j of n" text),
// back, forward, play (buttons), note (why moves are not shown) }.
// Returns { show, hide, stop }.
export function offerMoves(parts) {
  // A figure that is never on the page, as showTree draws into one.
  const scratch = document.createElement('figure');
  const scroller = document.createElement('div');
  scroller.append(document.createElementNS('http://www.w3.org/2000/svg', 'svg'));
  scratch.append(scroller, document.createElement('figcaption'), document.createElement('ul'));
  // The statement shown, { record, after, compared, note, focus, caption },
  // and the move drawn.
  let shown = null;
  let at = 0;
  // The tree last drawn in the figure, so that the next one glides from it.
  let drawn = null;
  let timer = null;
  // Settles when the play ends, however it ends.
  let ended = null;

  // The caption at the map's own tree tells what the statement changed,
  // from the tree before it, and that the moves were checked against it.
  function checkedCaption(statement, summary) {
    const n = statement.record.moves.length;
    const checked = n === 1 ? 'The move was checked against the map\'s own tree: made on the ' +
      'tree before, it gives it'
      : `The ${n} moves were checked against the map's own tree: applied in order to the tree ` +
        'before, they give it';
    statement.caption = `${summary} ${checked}, node for node and color for color.`;
    return statement.caption;
  }

  // That caption before the figure gets there, for the live region: drawn
  // for it off the page, where nothing is laid out.
  function finalCaption(statement) {
    if (statement.caption !== null) {
      return statement.caption;
    }
    return checkedCaption(statement, showTree(scratch, statement.after, statement.record.before,
                                              { compared: statement.compared, drawn: null,
                                                note: statement.note }));
  }

  function treeAt(j) {
    return j === 0 ? shown.record.before : shown.record.moves[j - 1].tree;
  }

  // Draws the tree after the first j moves, gliding from the tree drawn;
  // the caption names what the last move changed.
  function draw(j) {
    const { record } = shown;
    const n = record.moves.length;
    const caption = parts.figure.querySelector('figcaption');
    // The names compared belong to the search, which ran on the tree before
    // and ends at the map's own tree: numbered on those two only.
    if (j === 0) {
      const summary = showTree(parts.figure, record.before, null,
                               { compared: shown.compared, drawn });
      caption.textContent = `The tree before the statement: ${summary}`;
    } else if (j < n) {
      // A tree wider than its figure is kept scrolled to the node that moves.
      const summary = showTree(parts.figure, treeAt(j), treeAt(j - 1),
                               { drawn, focus: marked(record.moves[j - 1]) });
      caption.textContent = `After move ${j} of ${n}, on the way to the map's own tree: ${summary}`;
    } else {
      caption.textContent = checkedCaption(shown, showTree(
        parts.figure, shown.after, record.before,
        { compared: shown.compared, drawn, note: shown.note, focus: shown.focus }));
    }
    if (j > 0) {
      markNode(parts.figure, marked(record.moves[j - 1]));
      keepInView(parts.figure, marked(record.moves[j - 1]));
    }
    drawn = treeAt(j);
    at = j;
    parts.position.textContent = `Move ${j} of ${n}`;
    parts.list.querySelectorAll('li').forEach(function (item, index) {
      if (index === j - 1) {
        item.setAttribute('aria-current', 'step');
      } else {
        item.removeAttribute('aria-current');
      }
    });
    setDisabled(parts.back, j === 0, parts.forward);
    setDisabled(parts.forward, j === n, parts.back);
  }

  function stop() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    parts.play.textContent = 'Play';
    if (ended !== null) {
      const settle = ended;
      ended = null;
      settle();
    }
  }

  // Plays the moves after the one shown, one each PACE_MS, the first after
  // wait ms. Resolves when the play ends, at the last move or stopped.
  function play(wait) {
    stop();
    const played = new Promise((resolve) => {
      ended = resolve;
    });
    parts.play.textContent = 'Stop';
    const n = shown.record.moves.length;
    function next() {
      draw(at + 1);
      if (at < n) {
        timer = setTimeout(next, PACE_MS);
      } else {
        timer = null;
        stop();
      }
    }
    if (wait > 0) {
      timer = setTimeout(next, wait);
    } else {
      next();
    }
    return played;
  }

  parts.back.addEventListener('click', function () {
    stop();
    draw(at - 1);
  });
  parts.forward.addEventListener('click', function () {
    stop();
    draw(at + 1);
  });
  parts.play.addEventListener('click', function () {
    if (timer !== null) {
      stop();
      return;
    }
    // From the end, the tree before is shown first, for a move's time.
    if (at === shown.record.moves.length) {
      draw(0);
      play(PACE_MS);
    } else {
      play(0);
    }
  });

  function hide() {
    stop();
    shown = null;
    parts.box.hidden = true;
    parts.list.replaceChildren();
  }

  // Shows a statement's moves. record: the program's moves (checked with
  // checkedMoves); after: the map's tree after the statement;
  // options.compared: the names its search compared; options.drawn: the
  // tree the figure shows now, or null; options.note: what the caption at
  // the map's own tree adds; options.focus: the node to keep in view there;
  // options.play: play them now (all drawn at once when the learner asked
  // for less motion), else draw the map's own tree.
  // Returns { caption (the promise of the figure's caption at the map's own
  // tree, worked out once the first move is on the screen), played (settles
  // when the play ends) }, or null when there are no moves.
  function show(record, after, options = {}) {
    stop();
    if (record.unchecked) {
      shown = null;
      parts.box.hidden = false;
      parts.list.replaceChildren();
      parts.list.hidden = true;
      parts.note.hidden = false;
      parts.note.textContent = `The moves are not shown: ${record.unchecked}.`;
      parts.position.textContent = '';
      for (const button of [parts.back, parts.forward, parts.play]) {
        button.hidden = true;
      }
      return null;
    }
    if (!record.moves || record.moves.length === 0) {
      hide();
      return null;
    }
    const n = record.moves.length;
    shown = { record, after, compared: options.compared, note: options.note,
              focus: options.focus, caption: null };
    const of = groups(record.moves);
    parts.list.replaceChildren(...record.moves.map(function (move, index) {
      const item = document.createElement('li');
      item.dataset.move = move.move;
      item.dataset.at = move.at;
      if (move.move === 'attach') {
        item.dataset.parent = move.parent;
        item.dataset.side = move.side;
      } else if (move.move === 'recolor') {
        item.dataset.color = move.color;
      } else if (move.move === 'replace') {
        item.dataset.by = move.by;
      }
      const text = document.createElement('code');
      text.textContent = move.text;
      const why = document.createElement('span');
      why.textContent = ` ${because(move, of[index])}`;
      item.append(text, why);
      return item;
    }));
    parts.list.hidden = false;
    parts.note.hidden = true;
    for (const button of [parts.back, parts.forward, parts.play]) {
      button.hidden = false;
    }
    parts.box.hidden = false;
    if (options.play && !reducedMotion.matches) {
      // The first move glides from the tree before, which the figure shows
      // (unless an earlier step was shown).
      drawn = record.before;
      at = 0;
      const played = play(0);
      const statement = shown;
      const caption = new Promise(function (resolve) {
        // After the frame that shows the first move.
        requestAnimationFrame(() => setTimeout(() => resolve(finalCaption(statement)), 0));
      });
      return { caption, played };
    }
    drawn = options.drawn || null;
    draw(n);
    return { caption: Promise.resolve(finalCaption(shown)), played: Promise.resolve() };
  }

  return { show, hide, stop };
}
