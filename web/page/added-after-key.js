// The caption of a pause whose map is still empty, the lesson's first: the
// screen may speak of adding while nothing has been added yet. Given only
// when the check it rests on holds, as the other captions (captions.js).

// A statement that inserts into the roster: a subscript, or one of the
// member functions that add an entry.
const INSERTS = /\broster\s*(\[|\.(insert|insert_or_assign|emplace|try_emplace)\s*\()/;

// At a pause whose map is still empty, while the lines that run after its
// key (coming, their texts) insert.
export function addedAfterKey(tree, coming) {
  if (tree.error || tree.root !== null || !coming.some((line) => INSERTS.test(line))) {
    return null;
  }
  return 'The students are added only after this key, by the lines that run next.';
}
