// How the tree got there: the moves by which one statement changed the
// map's red-black tree, one at a time. Each move is one step of the
// textbook's insert or erase: a node attached red, a recoloring, a rotation,
// a node unlinked or replaced by its successor. The program works the moves
// out from the real tree before the statement and checks that, made in
// order, they give the map's own tree after it; its record of the statement
// holds each move with its sentence (what it did and why) and the tree once
// it is made. The page draws those trees and says those sentences, and
// computes none itself.
import { showTree } from './tree.js';
import { bringIntoView, nodeBox } from './explore-glance.js';

// A learner reads the move's sentence while its nodes glide (half a second).
const PACE_MS = 1400;
const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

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
// sideways to it, and, at a step the learner took (byHand), the window too,
// while it shows the figure, up or down, each as little as it can. A play
// or a statement's answer leaves the window to the section that shows it.
function keepInView(figure, key, byHand) {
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
  if (byHand && seen.bottom > 0 && seen.top < window.innerHeight) {
    bringIntoView([nodeBox(figure, key)]);
  }
}

// What a statement's moves say, one line each, for a live region.
export function movesInWords(record) {
  if (record.unchecked) {
    return [`The moves are not shown: ${record.unchecked}.`];
  }
  const moves = record.moves;
  if (moves.length === 0) {
    return [];
  }
  return [`How the tree got there, in ${moves.length} ${moves.length === 1 ? 'move' : 'moves'}:`,
          ...moves.map((move, index) => `${index + 1}. ${move.text}: ${move.says}`)];
}

// Offers the moves of one statement at a time in parts: { box (shown only
// while there are moves or a reason why not), figure (drawn as showTree
// draws), list (an ol, one li a move), position (the "Move j of n" text),
// back, forward, play (buttons), note (why moves are not shown) }.
// Returns { show, hide, stop }.
export function offerMoves(parts) {
  // The statement shown, { record, marks }, and the move drawn.
  let shown = null;
  let at = 0;
  // The tree last drawn in the figure, so that the next one glides from it.
  let drawn = null;
  let timer = null;
  // Settles when the play ends, however it ends.
  let ended = null;

  // The caption at the map's own tree, which the last move made: what the
  // statement changed, what that move did, and that the moves were checked
  // against that tree.
  function finalCaption() {
    const n = shown.record.moves.length;
    const checked = n === 1 ? 'The move was checked against the map\'s own tree.'
      : `The ${n} moves were checked against the map's own tree.`;
    return `${shown.marks.caption} ${shown.record.moves[n - 1].says} ${checked}`;
  }

  function treeAt(j) {
    return j === 0 ? shown.record.before : shown.record.moves[j - 1].tree;
  }

  // Draws the tree after the first j moves, gliding from the tree drawn;
  // the caption says what the last move did and why, in the program's words
  // (its place, "Move j of n", and its item in the list are beside it).
  // byHand: the learner stepped here. Then the node in view is the move's,
  // at the last move too; at the end of a play, or with the statement's
  // answer, it is the node the statement is about, which its caption names.
  function draw(j, byHand = false) {
    const { record, marks } = shown;
    const n = record.moves.length;
    const move = record.moves[j - 1];
    const moved = j === 0 ? null : marked(move);
    const kept = j === n && !byHand ? marks.focus ?? moved : moved ?? marks.focus;
    if (j === 0) {
      // The search went down this tree: its numbers stand where it met them.
      showTree(parts.figure, record.before, drawn, {
        compared: marks.compared,
        lead: 'The tree before the statement, where the search went down: ',
      });
    } else if (j < n) {
      // A tree wider than its figure is kept scrolled to the node that moves.
      showTree(parts.figure, treeAt(j), drawn,
               { focus: moved, current: moved, caption: move.says });
    } else {
      showTree(parts.figure, record.after, drawn,
               { ...marks, focus: kept, current: moved, caption: finalCaption() });
    }
    if (j > 0) {
      // After the drawing's own sideways scroll, made as the next frame is
      // laid out.
      requestAnimationFrame(() => keepInView(parts.figure, kept ?? null, byHand));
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
    draw(at - 1, true);
  });
  parts.forward.addEventListener('click', function () {
    stop();
    draw(at + 1, true);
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

  // Shows a statement's moves, from the program's record of it. marks:
  // what the figure shows at the map's own tree, as showTree takes them
  // (caption: what the statement did; compared, changes, focus), and
  // drawn, the tree the figure shows now, or null; play: play the moves now
  // (all drawn at once when the learner asked for less motion), else draw
  // the map's own tree. Returns { caption (the figure's caption at the
  // map's own tree), played (settles when the play ends) }, or null when
  // there are no moves to show.
  function show(record, { drawn: from = null, play: playing = false, ...marks }) {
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
    if (record.moves.length === 0) {
      hide();
      return null;
    }
    const n = record.moves.length;
    shown = { record, marks };
    parts.list.replaceChildren(...record.moves.map(function (move) {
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
      why.textContent = ` ${move.says}`;
      item.append(text, why);
      return item;
    }));
    parts.list.hidden = false;
    parts.note.hidden = true;
    for (const button of [parts.back, parts.forward, parts.play]) {
      button.hidden = false;
    }
    parts.box.hidden = false;
    const caption = finalCaption();
    if (playing && !reducedMotion.matches) {
      // The first move glides from the tree before, which the figure shows
      // (unless an earlier step was shown).
      drawn = record.before;
      at = 0;
      return { caption, played: play(0) };
    }
    drawn = from;
    draw(n);
    return { caption, played: Promise.resolve() };
  }

  return { show, hide, stop };
}
