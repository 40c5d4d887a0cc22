// The lesson's own pauses as records: what each statement that ran since
// the pause before did to the map, made by map-explore's own functions and
// shown through the page's one player (player.js, as the explorer's
// statements are: each comparison of a search, each move, each hop of a
// listing's walk, then the tree after). The lesson's map itself is never
// touched: a hidden run of map-explore's module keeps a shadow of it, runs
// on it the statements that the page's build found between the pauses
// (web/build-time/asides.js), and gives their records only where the
// shadow's tree is the lesson's own real tree at the pause, node by node
// (web/module/lesson_shadow.h). Fetched once the lesson has passed its
// first pause.
import { loadModule, runModule } from './loader.js';
import { landmarks, listed } from './ran.js';
import { nodesOf } from './tree-nodes.js';
import { showTree } from './tree.js';
import { withMoveTrees } from './record-trees.js';
import { stageSaid, statementSaid } from './statement-captions.js';
import { hopsOf, offerMoves, wayDown } from './explore-moves.js';

const encoder = new TextEncoder();

// The map statements of main that ran to make the screen at pause (1 for
// the first, one more than the pauses for main's end), in program order:
// each line's own, as map-explore runs them, and displayRoster(); for a
// line that lists the roster.
export function stageStatements(listing, pause) {
  const all = Array.from(listing.querySelectorAll('.line'));
  const { start, pauses, end } = landmarks(listing);
  const from = pause <= 1 ? start : pauses[pause - 2] + 1;
  const to = pause <= pauses.length ? pauses[pause - 1] : end;
  return all.slice(from, to + 1).flatMap((line) => [
    ...listed(line, 'statements'), ...('lists' in line.dataset ? ['displayRoster();'] : [])]);
}

// Each run of the lesson has its shadow: { ready (the promise of the
// hidden run of map-explore, once it waits for its first line), done (the
// stages it has run) }.
const shadows = new WeakMap();

function shadowOf(run) {
  if (!shadows.has(run)) {
    const ready = loadModule('explore/', 'map-explore', () => {}).then((module) => new Promise(
      function (resolve, reject) {
        let started = false;
        const hidden = runModule(module, {
          print: () => {},
          printErr: () => {},
          onWait: () => {
            if (!started) {
              started = true;
              resolve(hidden);
            }
          },
          onAbort: () => reject(new Error('map-explore stopped with an internal error')),
        });
      }));
    shadows.set(run, { ready, done: 0 });
  }
  return shadows.get(run);
}

// The records of the statements that ran to make the screen at the last
// of the pauses (each as the lesson's module wrote it, its real tree
// first), or null where they are not the lesson's. Every stage not run yet
// runs first, each checked at its own pause, in order.
function stageRecords(run, pauses, listing) {
  const shadow = shadowOf(run);
  return shadow.ready.then(function (hidden) {
    let records = null;
    while (shadow.done < pauses.length) {
      const bytes = encoder.encode([pauses[shadow.done],
                                    ...stageStatements(listing, shadow.done + 1)].join('\n'));
      hidden.HEAPU8.set(bytes, hidden._lessonStageRoom(bytes.length));
      ({ records } = JSON.parse(hidden.UTF8ToString(hidden._lessonStageJson(
        shadow.done === 0 ? 1 : 0))));
      shadow.done++;
    }
    return records && records.map(withMoveTrees);
  });
}

// The player's controls and "How the tree got there", made once, in the
// lesson's figure: under the tree, over its caption.
let player = null;
function playerIn(figure) {
  if (player !== null) {
    return player;
  }
  const made = (tag, id, text = '') => {
    const element = document.createElement(tag);
    if (id) {
      element.id = id;
    }
    element.textContent = text;
    return element;
  };
  const button = (id, text) => Object.assign(made('button', id, text), { type: 'button' });
  const chooser = made('p', 'lesson-statements');
  chooser.className = 'controls';
  // Each arrow is named in words: the row stays one line beside the terminal.
  const earlier = button('lesson-statement-back', '◀');
  earlier.setAttribute('aria-label', 'Previous statement');
  const later = button('lesson-statement-forward', '▶');
  later.setAttribute('aria-label', 'Next statement');
  const which = made('span', 'lesson-statement');
  chooser.append(earlier, ' ', which, ' ', later);
  const controls = made('p', 'lesson-player');
  controls.className = 'controls player';
  const speed = made('select', 'lesson-move-speed');
  for (const [value, text] of [['0.25', '¼×'], ['0.5', '½×'], ['1', '1×'], ['2', '2×'],
                               ['4', '4×']]) {
    speed.append(Object.assign(made('option', null, text), { value, selected: value === '1' }));
  }
  const label = made('label', null, 'Play speed ');
  label.className = 'speed';
  label.append(speed);
  const parts = {
    back: button('lesson-move-back', 'Previous step'),
    position: made('span', 'lesson-move-step'),
    forward: button('lesson-move-forward', 'Next step'),
    play: button('lesson-move-play', 'Play'),
    speed,
  };
  controls.append(parts.back, ' ', parts.position, ' ', parts.forward, ' ', parts.play, ' ',
                  label);
  const box = made('section', 'lesson-how');
  box.className = 'moves';
  box.setAttribute('aria-labelledby', 'lesson-how-heading');
  const heading = made('h3', 'lesson-how-heading', 'How the tree got there');
  const note = made('p', 'lesson-moves-note');
  const list = made('ol', 'lesson-moves');
  list.setAttribute('aria-labelledby', 'lesson-how-heading');
  box.append(heading, note, list);
  // The moves' list after the legend: the drawing and its legend stand
  // together beside the terminal.
  figure.querySelector('figcaption').before(chooser, controls);
  figure.querySelector('.legend').after(box);
  const moves = offerMoves({ ...parts, box, figure, list, note, player: controls,
                             playedOn: () => playOn(parts.play) });
  player = { figure, chooser, which, earlier, later, moves, heading, shown: null };
  earlier.addEventListener('click', () => showStatement(player.shown.at - 1));
  later.addEventListener('click', () => showStatement(player.shown.at + 1));
  return player;
}

// Play goes on from one statement to the next, in the order the lesson ran
// them: the next one's steps from its first, at the same pace.
function playOn(play) {
  const { shown } = player;
  if (shown !== null && shown.at < shown.records.length - 1) {
    showStatement(shown.at + 1);
    play.click();
  }
}

// At a listing's walk, the row that the listing printed as the iterator
// reached its entry: the rows are the listing's own (the record's shows),
// one an entry in name order, as the lesson's terminal shows them.
function rowNotes(record) {
  if (record.form !== 'displayRoster') {
    return undefined;
  }
  const order = Array.from(nodesOf(record.after).keys());
  const rows = record.shows.split('\n').slice(0, order.length);
  const hops = hopsOf(record, record.after) ?? [];
  let printed = 0;
  return hops.map(function ({ to }) {
    if (to === null || to !== order[printed]) {
      return '';
    }
    printed++;
    return ` The listing prints its row ${printed} of ${order.length}: ${rows[printed - 1]}`;
  });
}

// Shows the stage's statement `at` through the player: its caption is the
// statement's own, the last one's the pause's (what the whole stage did).
function showStatement(at) {
  const { records, earlier, stage, drawn } = player.shown;
  const record = records[at];
  const before = at === 0 ? earlier : records[at - 1].after;
  const last = at === records.length - 1;
  const { caption, changes } = last ? stage : statementSaid(record, before);
  const from = player.shown.at === undefined ? drawn : records[player.shown.at].after;
  player.shown.at = at;
  player.which.textContent = `Statement ${at + 1} of ${records.length}: ${record.line}`;
  // A listing changes no node: its steps are the iterator's hops.
  player.heading.textContent = record.form === 'displayRoster' ? 'How the listing walked'
                                                               : 'How the tree got there';
  player.earlier.disabled = at === 0;
  player.later.disabled = last;
  const marks = { caption, changes, compared: record.compared, hopNotes: rowNotes(record),
                  coda: last ? stage.coda : '',
                  focus: last ? stage.focus : record.interest?.key ?? undefined };
  const view = player.moves.show(record, { ...marks, drawn: from });
  // Without steps, the search's numbers are drawn on the tree after only
  // where they are a way down it.
  return view !== null ? view.caption : showTree(player.figure, record.after, from, {
    ...marks, caption: caption + marks.coda,
    compared: wayDown(record.after, record.compared) ? record.compared : [] });
}

// The pause shown from its records: { records (null where there are none
// that are the lesson's), said ({ caption, changes }, from the records),
// show(figure, tree, drawn, marks, note) (draws the tree at the pause,
// gliding from the one drawn, and offers its steps; marks as showTree takes
// them, the caption the whole pause's, and note, where the screen and the
// map seem to disagree, or null, which the caption ends with; gives the
// caption drawn) }. run: the lesson's run, with its pauses so far as the
// lesson's module wrote them; listing: main.cpp's.
export async function stageShown(run, listing) {
  let records = null;
  try {
    records = run.pauses.length > 1 ? await stageRecords(run, run.pauses, listing) : null;
  } catch (error) {
    console.warn(error);
  }
  const earlier = run.pauses.length > 1
    ? JSON.parse(run.pauses[run.pauses.length - 2]).tree : null;
  const said = records !== null && records.length > 0 ? stageSaid(records, earlier) : null;
  return {
    records,
    said,
    show(figure, tree, drawn, marks, note) {
      const shown = playerIn(figure);
      if (said === null) {
        shown.moves.hide();
        shown.chooser.hidden = true;
        shown.shown = null;
        return showTree(figure, tree, drawn, marks);
      }
      shown.chooser.hidden = false;
      shown.shown = { records, earlier, drawn, stage: {
        ...said, focus: marks.focus, coda: note === null ? '' : ` ${note}` } };
      return showStatement(records.length - 1);
    },
  };
}
