// The moments where the screen and the map seem to disagree, explained from
// the program's own state: the tree read from it, the rows on its screen,
// its answer and the source that runs next. Each note is given only when the
// check it rests on holds; otherwise there is nothing to explain. The first
// pause's own caption is in added-after-key.js, so that the lesson's first
// screen needs none of these.

// Every key of a tree ({root} or {error}).
export function keysOf(tree) {
  const keys = new Set();
  (function visit(node) {
    if (node) {
      visit(node.left);
      keys.add(node.key);
      visit(node.right);
    }
  })(tree && !tree.error ? tree.root : null);
  return keys;
}

function named(names) {
  const quoted = names.map((name) => `"${name}"`);
  return quoted.length === 1 ? quoted[0]
                             : `${quoted.slice(0, -1).join(', ')} and ${quoted[quoted.length - 1]}`;
}

// The names that the screen's rows still list but that the map no longer
// holds, though it held them at the pause before: the listing on the screen
// was written before they were erased.
export function listedButErased(tree, before, rows) {
  const keys = keysOf(tree);
  const held = keysOf(before);
  const gone = rows.filter((row) => row.includes('---->>'))
    .map((row) => row.slice(0, row.indexOf('---->>')))
    .filter((name) => !keys.has(name) && held.has(name));
  if (gone.length === 0) {
    return null;
  }
  return `The screen still shows the listing from before the erase: ${named(gone)} ` +
    `${gone.length === 1 ? 'is' : 'are'} on it, but no longer in the map. The next ` +
    'listing shows the map as it is.';
}

// A search for one name, as map-explore reads it.
const SEARCH = /^\s*roster\s*\.\s*(find|lower_bound|upper_bound)\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\)\s*;\s*$/;
const NONE = {
  find: (name) => `no key matched "${name}"`,
  lower_bound: (name) => `no key matched "${name}", and none sorts after it`,
  upper_bound: (name) => `no key matched: none sorts after "${name}"`,
};

// A name with its case and accents taken away, to find the keys that differ
// from it only in those.
function folded(name) {
  return name.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

// A find, lower_bound or upper_bound whose answer (out, the lines the
// program wrote) is roster.end(): what that means, and any key of the map
// (tree) that the name missed only by case or accents.
export function noKeyMatched(statement, out, tree) {
  const search = SEARCH.exec(statement);
  if (!search || !out.includes('roster.end()')) {
    return null;
  }
  const name = search[2].replace(/\\(.)/g, '$1');
  let text = `roster.end(): ${NONE[search[1]](name)}. Keys compare byte by byte, so ` +
    'case and accents matter.';
  const alike = Array.from(keysOf(tree)).filter((key) => key !== name &&
                                                 folded(key) === folded(name));
  if (alike.length > 0) {
    text += ` The map holds ${named(alike)}, which differs only in case or accents.`;
  }
  return text;
}

// The compared names as listed under the tree: a name that the statement
// erased (in the tree before, not in the tree after) says so.
export function comparedItems(compared, tree, before) {
  const keys = keysOf(tree);
  const held = keysOf(before);
  return compared.map((name) => (!keys.has(name) && held.has(name) ? `${name}, erased` : name));
}
