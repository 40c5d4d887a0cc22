// What happens to the tree in one statement, a step at a time (player.js):
// each comparison of its search, on the tree it searched, then the moves by
// which it changed the map's red-black tree, then its answer. Each move is
// one step of the textbook's insert or erase: a node attached red, a
// recoloring, a rotation, a node unlinked or replaced by its successor. The
// program works the moves out from the real tree before the statement and
// checks that, made in order, they give the map's own tree after it; its
// record of the statement holds each move with its sentence (what it did
// and why) and the tree once it is made, the names its search compared,
// and the rule that search followed. The page draws those trees and says
// those sentences; of a comparison it says only which of the two names
// sorts first, and the way taken is read from the tree, where the next
// name compared stands.
import { showTree } from './tree.js';
import { nodesOf } from './tree-nodes.js';
import { bringIntoView, nodeBox } from './explore-glance.js';
import { offerPlayer, setDisabled } from './player.js';

export { setDisabled };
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
    // The control the learner steps with stays in the window first; the
    // node beside it and the step's sentence, under them, if they can.
    const focused = figure.contains(document.activeElement)
      ? document.activeElement.getBoundingClientRect() : null;
    bringIntoView([focused, nodeBox(figure, key),
                   figure.querySelector('figcaption').getBoundingClientRect()]);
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


// Whether the names a search compared are a way down this tree: the first
// its root, each next a child of the one before. Its numbers are drawn
// only on a tree where they are.
export function wayDown(tree, compared) {
  const nodes = nodesOf(tree);
  return compared.length > 0 && compared.every(function (key, i) {
    const placed = nodes.get(key);
    return placed !== undefined && (i === 0 ? placed.parent === null
                                            : placed.parent?.key === compared[i - 1]);
  });
}

// Why the search goes on past the node holding its name, or stops there:
// the rule that the record says the library's search followed, which is
// the library's own choice, not the map's, made by the member that the
// record names.
function ruleSaid(record) {
  const library = record.library ?? 'the library';
  const member = record.search ?? 'search';
  switch (record.rule) {
  case 'leaf-left':
    return `${library}'s ${member} does not stop at it: it goes on down to a leaf, left at ` +
      'each node not less than the name and right at each less, and the last node not less ' +
      'than the name (the lower bound) decides, with one more comparison, whether the map ' +
      'holds it.';
  case 'leaf-right':
    return `${library}'s ${member} does not stop at it: it goes on down to a leaf, right at ` +
      'each node not greater than the name and left at each greater, and the first node ' +
      'greater than the name (the upper bound) decides.';
  case 'both-subtrees':
    return `${library}'s ${member} looks for both ends of the name's entries (its ` +
      'equal_range): from here on down both subtrees below it.';
  case 'stops-at-name':
    return `${library}'s ${member} stops at the node holding the name.`;
  default:
    return null;
  }
}

// Which way the rule goes at a node equal to the name, or null where it
// stops there or the record names no rule.
const AT_THE_NAME = { 'leaf-left': 'left', 'leaf-right': 'right' };

// What the search's ith comparison said and where it went, on the tree it
// went down (nodes): the way taken is the side of the next name compared,
// read from that tree, and must agree with the comparison and, at the
// node holding the name, with the rule that the record names; the last
// goes to the side where no node is, or stops at the name.
export function comparisonSaid(record, i, nodes) {
  const key = record.compared[i];
  const name = record.name ?? null;
  const placed = nodes.get(key);
  // How the name sorted against the node's, as the map's own comparison
  // told the search (the record's): the page does not compare names.
  const order = record.comparedOrder?.[i];
  if (name === null || placed === undefined || order === undefined) {
    return `The search compared "${key}".`;
  }
  const sign = ['<', '==', '>'][order + 1];
  const said = `"${name}" ${sign} "${key}"`;
  const why = order === 0 ? ruleSaid(record) : null;
  const next = record.compared[i + 1];
  if (next !== undefined) {
    const below = nodes.get(next);
    const side = below && below.parent?.key === key ? below.side : null;
    if (side === null || (order < 0 && side !== 'left') || (order > 0 && side !== 'right') ||
        (order === 0 && record.rule !== undefined && AT_THE_NAME[record.rule] !== side &&
         record.rule !== 'both-subtrees')) {
      return `The search compared "${name}" with "${key}", then "${next}".`;
    }
    if (order === 0) {
      return `${said}: the node holding the name, and the search goes on ${side}.` +
        (why === null ? '' : ` ${why}`);
    }
    return `${said}: go ${side}.`;
  }
  const onward = AT_THE_NAME[record.rule];
  if (order === 0 && onward === undefined) {
    return `${said}: the node holding the name; the search stops here.` +
      (why === null ? '' : ` ${why}`);
  }
  if (order === 0) {
    // A search down to a leaf goes on past the name, to where no node is.
    return `${said}: the node holding the name, and the search goes on ${onward}, where ` +
      `there is no node: the search ends here. ${why}${decided(record, name)}`;
  }
  const side = order < 0 ? 'left' : 'right';
  const end = placed.node[side] ? `${said}: the search stops here.`
    : `${said}: go ${side}, where there is no node: the search ends here.`;
  return end + decided(record, name);
}

// What the last comparison of a search down to a leaf leaves decided: the
// bound it kept on the way, from the names it compared.
function decided(record, name) {
  const met = record.compared;
  const order = record.comparedOrder;
  if (record.rule === 'leaf-left') {
    const bound = met.filter((key, i) => order[i] <= 0).pop();
    if (bound === undefined) {
      return ` No node is not less than "${name}".`;
    }
    return ` The last node not less than "${name}" was "${bound}"` +
      (bound === name ? ': it holds the name.' : ', which does not hold the name.');
  }
  if (record.rule === 'leaf-right') {
    const bound = met.filter((key, i) => order[i] < 0).pop();
    return bound === undefined ? ` No node is greater than "${name}".`
      : ` The first node greater than "${name}" is "${bound}".`;
  }
  return '';
}

// Each hop of the walk that the record gives (walked, from walkFrom), on
// the tree it was made on: { from, to (keys, null for roster.end()), says }.
// The hops are drawn only where each is an edge of that tree (or the step
// between the root and roster.end(), which stands above it); else null.
// Whether the walk is a ++ or a -- the record says (walkBack).
export function hopsOf(record, tree) {
  const walked = record.walked ?? [];
  if (walked.length === 0 || record.walkUnchecked || !tree || tree.error) {
    return null;
  }
  const nodes = nodesOf(tree);
  const start = record.walkFrom ?? null;
  const forward = !record.walkBack;
  // The side that a ++ goes down first and the one it then goes down to
  // its end, mirrored for a --.
  const [first, then] = forward ? ['right', 'left'] : ['left', 'right'];
  const order = forward ? 'next' : 'previous';
  const hops = [];
  let from = start;
  for (const [i, { hop, key: to }] of walked.entries()) {
    const below = to === null ? null : nodes.get(to);
    const at = from === null ? null : nodes.get(from);
    let says;
    if (hop === 'up' && to === null) {
      if (!at || at.parent !== null) {
        return null;
      }
      says = `${i === 0 ? `"${from}" has no ${first} child, so the iterator goes up. ` : ''}` +
        `Up from the root "${from}" to roster.end(): the walk came up from the ${first} of ` +
        `every node above "${start}", so no name comes after it.`;
    } else if (hop === 'up') {
      if (!at || at.parent?.key !== to) {
        return null;
      }
      const why = i === 0 ? `"${from}" has no ${first} child, so the iterator goes up. ` : '';
      says = at.side === then
        ? `${why}Up to "${to}", the first ancestor whose ${then} subtree it came up from: ` +
          `"${to}" is the ${order} name in order.`
        : `${why}Up to "${to}": "${from}" is its ${first} child, so "${to}" comes ` +
          `${forward ? 'before' : 'after'} it; on up.`;
    } else {
      const side = hop === 'down-left' ? 'left' : 'right';
      if (!below || (from === null ? below.parent !== null
                                   : below.parent?.key !== from || below.side !== side)) {
        return null;
      }
      if (from === null) {
        says = `roster.end() stands above the root: down to the root "${to}".`;
      } else if (i === 0 && side === then) {
        // Only a whole listing starts so: at the root, down to the first name.
        says = `The walk starts at the root "${from}": down ${side} to "${to}".`;
      } else if (side === first) {
        says = `"${from}" has a ${first} child: down ${side} to "${to}".`;
      } else {
        says = `Down ${side} to "${to}".`;
      }
      says += below.node[then] ? ` Then down ${then} as far as the tree goes.`
        : ` It has no ${then} child: "${to}" is the ${order} name in order.`;
    }
    hops.push({ from, to, says });
    from = to;
  }
  return hops;
}

// Offers the steps of one statement at a time in parts: { box (shown only
// while there are moves or a reason why not), figure (drawn as showTree
// draws), list (an ol, one li a move), compared (an ol, one li a name
// compared, or none), player (the player's controls, shown while there are
// steps), position (the step's label), back, forward, play (buttons),
// speed (a select of paces), note (why moves are not shown) }.
// Returns { show, hide, stop }.
export function offerMoves(parts) {
  const player = offerPlayer(parts);
  // The statement shown, { record, marks }.
  let shown = null;
  // The tree last drawn in the figure, so that the next one glides from it.
  let drawn = null;

  // The caption at the map's own tree, which the last move made: what the
  // statement changed, what that move did, and that the moves were checked
  // against that tree.
  function finalCaption() {
    const n = shown.record.moves.length;
    const coda = shown.marks.coda ?? '';
    if (n === 0) {
      return shown.marks.caption + coda;
    }
    const checked = n === 1 ? 'The move was checked against the map\'s own tree.'
      : `The ${n} moves were checked against the map's own tree.`;
    return `${shown.marks.caption} ${shown.record.moves[n - 1].says} ${checked}${coda}`;
  }

  // Marks the item of the step shown as the current one, in its list.
  function current(list, index) {
    list?.querySelectorAll('li').forEach(function (item, at) {
      if (at === index) {
        item.setAttribute('aria-current', 'step');
      } else {
        item.removeAttribute('aria-current');
      }
    });
  }

  // Draws tree with marks, gliding from the tree drawn; the search's
  // numbers only where they are a way down it.
  function drawTree(tree, marks) {
    const compared = shown.marks.compared || [];
    const kept = wayDown(tree, compared) ? compared : [];
    showTree(parts.figure, tree, drawn, { ...marks, compared: marks.compared ?? kept });
    drawn = tree;
  }

  // The steps of the statement shown, each { label, draw(byHand) }: each
  // comparison of its search on the tree before, each move on the tree it
  // left, and the answer on the map's own tree.
  function stepsOf() {
    const { record, marks } = shown;
    const steps = [];
    const compared = record.compared ?? [];
    // A statement that could attach or remove no node leaves the tree's
    // shape as it was: its search went down the tree after, whose nodes
    // stand where they stood.
    const searchedTree = record.before ?? record.after;
    const before = nodesOf(searchedTree);
    const searched = Boolean(searchedTree) && wayDown(searchedTree, compared);
    const moveList = (index) => {
      current(parts.list, index);
      current(parts.compared, -1);
    };
    if (searched) {
      compared.forEach(function (key, i) {
        const says = comparisonSaid(record, i, before);
        steps.push({
          label: `Comparison ${i + 1} of ${compared.length}`,
          draw(byHand) {
            const seen = compared.slice(0, i + 1);
            drawTree(searchedTree, { compared: seen, way: seen, current: key, focus: key,
                                     caption: `${record.before ? 'On the tree before the ' +
                                       'statement: ' : ''}${says}` });
            requestAnimationFrame(() => keepInView(parts.figure, key, byHand));
            current(parts.list, -1);
            current(parts.compared, i);
          },
        });
      });
    }
    // The iterator's hops, on the tree it walked (the tree before an
    // erase), each edge drawn bold and the iterator tagged where it is.
    const walkTree = record.before ?? record.after;
    const hops = hopsOf(record, walkTree) ?? [];
    const moving = record.walkIterator ?? null;
    hops.forEach(function ({ from, to, says }, i) {
      steps.push({
        label: `Hop ${i + 1} of ${hops.length}`,
        draw(byHand) {
          const tags = new Map(marks.iterators ?? []);
          for (const [key, names] of tags) {
            const left = names.split(' ').filter((name) => name !== moving).join(' ');
            if (left === '') {
              tags.delete(key);
            } else {
              tags.set(key, left);
            }
          }
          if (moving !== null && to !== null) {
            tags.set(to, tags.has(to) ? `${tags.get(to)} ${moving}` : moving);
          }
          // An edge is drawn as a way down: parent first.
          const edge = from === null || to === null ? []
            : nodesOf(walkTree).get(to)?.parent?.key === from ? [from, to] : [to, from];
          drawTree(walkTree, { compared: [], way: edge, current: to, focus: to ?? from,
                               iterators: tags,
                               caption: `${record.before ? 'On the tree before the ' +
                                 'statement: ' : ''}${says}${marks.hopNotes?.[i] ?? ''}` });
          requestAnimationFrame(() => keepInView(parts.figure, to ?? from, byHand));
          moveList(-1);
        },
      });
    });
    if (!searched && hops.length === 0 && record.moves.length > 0) {
      steps.push({
        label: 'Before the statement',
        draw() {
          drawTree(record.before, { compared: [],
                                    lead: 'The tree before the statement: ' });
          moveList(-1);
        },
      });
    }
    const n = record.moves.length;
    record.moves.forEach(function (move, j) {
      steps.push({
        label: `Move ${j + 1} of ${n}`,
        draw(byHand) {
          const moved = marked(move);
          // A tree wider than its figure is kept scrolled to the node that
          // moves.
          drawTree(move.tree, { focus: moved, current: moved, caption: move.says });
          requestAnimationFrame(() => keepInView(parts.figure, moved, byHand));
          moveList(j);
        },
      });
    });
    steps.push({
      label: (record.answer ?? null) === null ? 'The tree after' : `The answer: ${record.answer}`,
      draw(byHand) {
        // The node the statement is about, which its caption names.
        const kept = marks.focus ?? null;
        drawTree(record.after, { ...marks, compared: undefined, focus: kept,
                                 current: null, caption: finalCaption() });
        if (n > 0) {
          requestAnimationFrame(() => keepInView(parts.figure, kept, byHand));
        }
        moveList(-1);
      },
    });
    return steps;
  }

  function stop() {
    player.stop();
  }

  function hide() {
    player.clear();
    shown = null;
    parts.box.hidden = true;
    if (parts.player) {
      parts.player.hidden = true;
    }
    parts.list.replaceChildren();
  }

  // Shows a statement's steps, from the program's record of it. marks:
  // what the figure shows at the map's own tree, as showTree takes them
  // (caption: what the statement did; compared, changes, focus; hopNotes, a
  // sentence to add to each hop of a walk, or none; coda, what the caption
  // ends with, after the moves' last sentence), and drawn, the tree
  // the figure shows now, or null; play: play the moves now (all drawn at
  // once when the learner asked for less motion), else draw
  // the map's own tree. Returns { caption (the figure's caption at the
  // map's own tree), played (settles once the last step has been shown) },
  // or null when there is no step to show.
  function show(record, { drawn: from = null, play: playing = false, ...marks }) {
    if (record.unchecked) {
      hide();
      parts.box.hidden = false;
      parts.list.hidden = true;
      parts.note.hidden = false;
      parts.note.textContent = `The moves are not shown: ${record.unchecked}.`;
      return null;
    }
    if (record.moves.length === 0 && !record.compared?.length && !record.walked?.length) {
      hide();
      return null;
    }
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
    parts.box.hidden = record.moves.length === 0;
    if (parts.player) {
      parts.player.hidden = false;
    }
    const caption = finalCaption();
    const steps = stepsOf();
    const firstMove = steps.length - 1 - record.moves.length;
    if (playing && record.moves.length > 0 && !reducedMotion.matches) {
      // The first move glides from the tree before, which the figure shows
      // (unless an earlier step was shown).
      drawn = record.before;
      return { caption, played: player.load(steps, { from: firstMove - 1, playing: true }) };
    }
    drawn = from;
    return { caption, played: player.load(steps) };
  }

  return { show, hide, stop };
}
