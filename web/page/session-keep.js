// The explorer's session outside the page: kept in the browser's storage
// across a reload, and shared as a link whose fragment holds the statements,
// "#explore=" and then the statements, URL-encoded, one per line. Either way
// the statements are only ever typed into map-explore again, as the field
// types them: nothing read here is inserted as HTML or run.

const KEY = 'map-lesson-explore';
// The session that a link or a replay replaced, kept until it is brought back.
const REPLACED_KEY = 'map-lesson-explore-replaced';
const PREFIX = '#explore=';
// A link longer than this, or with more statements, runs nothing: a session
// is typed in one statement after another, and a link is for a few.
export const MAX_STATEMENTS = 200;
export const MAX_FRAGMENT = 16 * 1024;

// The browser's storage, or null where it is turned off (reading
// localStorage then throws).
function storage() {
  try {
    return window.localStorage;
  } catch (error) {
    return null;
  }
}

// The statements kept by an earlier visit, or [] when there are none (or
// none that this page wrote).
export function keptStatements() {
  return keptUnder(KEY);
}

function keptUnder(key) {
  try {
    const kept = JSON.parse(storage()?.getItem(key) ?? '[]');
    if (Array.isArray(kept) && kept.every((line) => typeof line === 'string')) {
      return kept.slice(0, MAX_STATEMENTS);
    }
  } catch (error) {
    console.warn(error);
  }
  return [];
}

function keepUnder(key, statements) {
  try {
    const kept = storage();
    if (kept === null) {
      return false;
    }
    if (statements.length === 0) {
      kept.removeItem(key);
    } else {
      kept.setItem(key, JSON.stringify(statements));
    }
    return true;
  } catch (error) {
    // Full, or refused: the session goes on, unkept.
    return false;
  }
}

// Keeps the statements; false when the storage is full or turned off, where
// only the keeping is lost.
export function keepStatements(statements) {
  return keepUnder(KEY, statements);
}

// The session that a link or a replay took the place of: kept aside, so
// that one button brings it back ([] for none).
export function replacedStatements() {
  return keptUnder(REPLACED_KEY);
}

export function keepReplaced(statements) {
  return keepUnder(REPLACED_KEY, statements);
}

// A link to this page that opens the explorer with these statements.
export function linkTo(statements) {
  const page = new URL(window.location.href);
  page.hash = '';
  return `${page.href.replace(/#$/, '')}${PREFIX}${encodeURIComponent(statements.join('\n'))}`;
}

// What a fragment asks for: null when it is not the explorer's, else
// { statements } to type in order, or { error } in plain words when it
// cannot be run as it is.
export function linkedStatements(fragment) {
  if (!fragment.startsWith(PREFIX)) {
    return null;
  }
  if (fragment.length - 1 > MAX_FRAGMENT) {
    return { error: `This link is ${Math.ceil((fragment.length - 1) / 1024)} KB long, over ` +
      `the ${MAX_FRAGMENT / 1024} KB that the page takes from a link: nothing was run.` };
  }
  let text;
  try {
    text = decodeURIComponent(fragment.slice(PREFIX.length));
  } catch (error) {
    text = null;
  }
  // An escape cut short, or cut short and then escaped again (a last "%25"
  // that leaves a lone "%" at a line's end, where no statement ends).
  if (text === null || /%[0-9A-Fa-f]?$/m.test(text)) {
    return { error: 'This link\'s statements cannot be read: it holds a broken escape (a "%" ' +
      'without its two hex digits, perhaps cut short when it was copied): nothing was run.' };
  }
  // A last line end ends the last statement; it starts no empty one.
  const statements = text === '' ? [] : text.replace(/\n$/, '').split('\n');
  if (statements.length > MAX_STATEMENTS) {
    return { error: `This link holds ${statements.length} statements, over the ` +
      `${MAX_STATEMENTS} that the page takes from a link: nothing was run.` };
  }
  return { statements };
}

// Whether the page should open the explorer as it starts: a link to it, or
// a session kept from an earlier visit.
export function explorerAsked() {
  return linkedStatements(window.location.hash) !== null || keptStatements().length > 0;
}
