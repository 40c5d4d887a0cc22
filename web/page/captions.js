// What the lesson's tree's caption says at a pause, from what the lesson's
// module found changed; and the moments where the screen and the map seem
// to disagree, explained from the program's own state: the tree read from
// it, the rows on its screen, its record and the source that runs next.
// Each note is given only when the check it rests on holds; otherwise there
// is nothing to explain. A statement's caption, in the explorer and Check
// yourself, is in statement-captions.js.
import { nodesOf } from './tree-nodes.js';
import { shapeSaid } from './tree.js';

function keysOf(tree) {
  return new Set(nodesOf(tree).keys());
}

export function named(names) {
  const quoted = names.map((name) => `"${name}"`);
  return quoted.length === 1 ? quoted[0]
                             : `${quoted.slice(0, -1).join(', ')} and ${quoted[quoted.length - 1]}`;
}

// At a pause whose map is still empty, while the lines that run after its
// key insert (coming, as the page's build found them): the screen may speak
// of adding, but nothing has been added yet.
export function addedAfterKey(tree, coming) {
  if (tree.error || tree.root !== null || !coming) {
    return null;
  }
  return 'The students are added only after this key, by the lines that run next.';
}

// After an erase, while the screen still shows the listing written before
// it (listed: as the lines that ran tell, ran.js): the name erased is on the
// screen, but no longer in the map. pause: the lesson module's, with the
// erase's record.
export function listedButErased(pause, listed) {
  if (!listed || pause.erase === null || keysOf(pause.tree).has(pause.erase.name)) {
    return null;
  }
  return `The screen still shows the listing from before the erase: ${named([pause.erase.name])} ` +
    'is on it, but no longer in the map. The next listing shows the map as it is.';
}

// At a pause, a name that the prompt the program waits on cuts short: the
// prompt is only text, which the program prints, while the map's key is the
// whole name. rows: the screen's rows, the prompt the last one written.
export function promptCutsAName(tree, rows) {
  const prompt = rows.filter((row) => row.trim() !== '').pop() || '';
  const letter = /\p{L}/u;
  for (const key of keysOf(tree)) {
    const characters = Array.from(key);
    for (let kept = characters.length - 1; kept >= 4 && !prompt.includes(key); kept--) {
      const cut = characters.slice(0, kept).join('');
      const at = prompt.indexOf(cut);
      const after = Array.from(prompt.slice(at + cut.length))[0] || '';
      if (at >= 0 && letter.test(characters[kept]) && !letter.test(after)) {
        return `The prompt's "${cut}" is only text that the program prints: the key in the ` +
          `map is "${key}".`;
      }
    }
  }
  return null;
}

// What the caption says at a pause of the lesson, from what the lesson's
// module found changed since the pause before: the tree's shape, the name
// inserted, the grades changed, the name erased with the moves that
// followed. pause: { tree, size, height, inserted, changed, erase }.
// Returns { caption, changes }, as statementSaid does.
export function pauseSaid(pause) {
  const changes = new Map();
  let caption = shapeSaid(pause.size, pause.height);
  if (pause.inserted.length === 1) {
    caption += ` ${pause.inserted[0]} was inserted.`;
  }
  for (const key of pause.inserted) {
    changes.set(key, 'inserted');
  }
  for (const { key, was, now } of pause.changed) {
    changes.set(key, 'changed');
    caption += ` ${key}'s grade changed from ${was} to ${now}.`;
  }
  if (pause.erase !== null) {
    caption += erased(pause.erase) + rootMoved(pause.erase.before, pause.tree);
  }
  return { caption, changes };
}

// The root, where it changed: the node that the moves brought up.
export function rootMoved(before, after) {
  return before && before.root && after.root && before.root.key !== after.root.key
    ? ` ${after.root.key} is now the root.` : '';
}

// What an erase did, from its moves: which node took the erased one's
// place, and the moves that followed.
export function erased(record) {
  const [first, ...rest] = record.moves;
  let text = ` ${record.name} was erased`;
  if (first === undefined) {
    // The moves are not shown; the program still names the node in its place.
    const heir = record.interest && record.interest.role === 'heir' ? record.interest.key : null;
    return heir === null ? `${text}.` : `${text}: ${heir} is now in its place.`;
  }
  if (first.move === 'replace') {
    text += `: ${first.by}, the next name in order, took its place`;
  } else if (first.names && first.names.child) {
    text += `: its only child, ${first.names.child}, took its place`;
  } else {
    text += ': a leaf, so no other node moved into its place';
  }
  if (rest.length > 0) {
    // The recolorings counted, the rotations named: they move the nodes.
    const rotations = rest.filter((move) => move.move.startsWith('rotate-'))
      .map((move) => move.text);
    const recolors = rest.length - rotations.length;
    const parts = [...(recolors > 0 ? [`${recolors} ${recolors === 1 ? 'recolor' : 'recolors'}`]
                                    : []), ...rotations];
    text += `; then ${rest.length === 1 ? 'one move' : `${rest.length} moves`} rebalanced ` +
      `the tree: ${parts.join(', ')}`;
  }
  return `${text}.`;
}
