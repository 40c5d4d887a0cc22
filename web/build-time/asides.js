// Finds, in a source file as it is, the lines that are not about the map: the
// ones there for robustness (a failed write, the exception handlers, the
// report of a failure) or for the platform (code for one system only). The
// page draws them dimmer, each group with a one-line note on what it is for,
// and makes every map operation stand out. Nothing in src/ is marked by
// hand: an edited lesson is read anew at the next build.
'use strict';

const NOTES = {
  platform: 'For the platform: code for one kind of system, chosen when the program is compiled.',
  failing: 'For robustness: a failed write or read throws, so that lost text is not reported as success.',
  flush: 'For robustness: the text still buffered is written before the run counts as done.',
  report: 'For robustness: how a failed run says why on standard error.',
  handlers: "For robustness: the handlers that report what went wrong, with exit status 1.",
  tried: "For robustness: main's statements run in a try block, whose handlers end main.",
};

// Macros that name a platform: an #if on one of them holds one system's code.
const PLATFORM = /^\s*#\s*(if|ifdef|ifndef)\b.*\b(_WIN32|_WIN64|__unix__|__APPLE__|__linux__|_MSC_VER)\b/;
const COMMENT = /^\s*\/\//;
// A map operation on the roster: a subscript, a member call, or a walk.
const MAP_OPERATION = /\broster\s*(\[|\.\s*\w+\s*\()|:\s*roster\s*\)/;

// The code of a line, without its comment.
function code(line) {
  return line.replace(/\/\/.*/, '');
}

// Whether a line's code ends a statement (or opens or closes a block), so
// that the next line starts another; a blank line, a comment or a
// preprocessor line stands alone.
function ends(line) {
  const text = code(line).trim();
  return text === '' || text.startsWith('#') || /[;{}]$/.test(text);
}

// The lines of the statement that line index is part of: a statement that
// spans lines is marked whole.
function statementAround(lines, index) {
  let first = index;
  while (first > 0 && !ends(lines[first - 1])) {
    first--;
  }
  let last = index;
  while (last < lines.length - 1 && !ends(lines[last])) {
    last++;
  }
  return [first, last];
}

// The end of the preprocessor block that starts at index: its matching #endif.
function blockEnd(lines, index) {
  let depth = 0;
  for (let at = index; at < lines.length; at++) {
    if (/^\s*#\s*if/.test(lines[at])) {
      depth++;
    } else if (/^\s*#\s*endif\b/.test(lines[at]) && --depth === 0) {
      return at;
    }
  }
  return lines.length - 1;
}

// The comment lines right above index, which belong to what they explain.
function commentAbove(lines, index) {
  let first = index;
  while (first > 0 && COMMENT.test(lines[first - 1])) {
    first--;
  }
  return first;
}

// For each line of a file (its lines' texts): { kind, note, map }, where
// kind names the aside group the line is in (or is null), note is given on
// the first line of each group, and map says whether it operates on the map.
function classify(lines) {
  const kinds = lines.map(() => null);
  const mark = (from, to, kind) => {
    for (let at = from; at <= to; at++) {
      kinds[at] = kinds[at] || kind;
    }
  };
  lines.forEach(function (line, index) {
    if (kinds[index] !== null) {
      return;
    }
    if (PLATFORM.test(line)) {
      mark(index, blockEnd(lines, index), 'platform');
    } else if (/^\w[\w:<>\s*&]*\b\w+\([^;]*\)\s*$/.test(line) && !/\bmain\(/.test(line)) {
      // A function defined at the left margin, whose body (up to the first
      // "}" there) writes to standard error: the report of a failure.
      const close = lines.findIndex((after, at) => at > index && /^}/.test(after));
      if (close > index && lines.slice(index, close).some((body) => /std::cerr\b/.test(code(body)))) {
        mark(commentAbove(lines, index), close, 'report');
      }
    } else if (/^\s*try\s*\{\s*$/.test(line)) {
      mark(index, index, 'tried');
    } else if (/^}\s*catch\s*\(/.test(line)) {
      // Every handler of the try block, to the "}" that ends them.
      const close = lines.findIndex((after, at) => at > index && /^}\s*$/.test(after));
      mark(index, close < 0 ? lines.length - 1 : close, 'handlers');
    } else if (/\.\s*exceptions\s*\(/.test(code(line))) {
      mark(commentAbove(lines, index), index, 'failing');
    } else if (/\.\s*flush\s*\(\s*\)/.test(code(line))) {
      mark(commentAbove(lines, index), index, 'flush');
    }
  });
  const map = lines.map(() => false);
  lines.forEach(function (line, index) {
    if (kinds[index] === null && MAP_OPERATION.test(code(line))) {
      const [first, last] = statementAround(lines, index);
      map.fill(true, first, last + 1);
    }
  });
  return lines.map((line, index) => ({
    kind: kinds[index],
    note: kinds[index] !== null && (index === 0 || kinds[index - 1] !== kinds[index])
      ? NOTES[kinds[index]] : null,
    map: map[index],
  }));
}

// A string literal and a character literal, as C++ writes them.
const STRING = String.raw`"(?:[^"\\]|\\.)*"`;
const CHARACTER = String.raw`'(?:[^'\\]|\\.)+'`;
// Each operation on the roster that names a key, and the statement that
// map-explore runs for it: the page's Replay runs them on its own map.
const OPERATIONS = [
  [String.raw`roster\s*\[\s*(${STRING})\s*\]\s*=\s*(${CHARACTER})`, (k, g) => `roster[${k}] = ${g};`],
  [String.raw`roster\s*\[\s*(${STRING})\s*\]`, (k) => `roster[${k}];`],
  [String.raw`roster\s*\.\s*at\s*\(\s*(${STRING})\s*\)\s*=\s*(${CHARACTER})`,
    (k, g) => `roster.at(${k}) = ${g};`],
  [String.raw`roster\s*\.\s*insert\s*\(\s*\{\s*(${STRING})\s*,\s*(${CHARACTER})\s*\}\s*\)`,
    (k, g) => `roster.insert({${k}, ${g}});`],
  ...['insert_or_assign', 'emplace', 'try_emplace'].map((member) => [
    String.raw`roster\s*\.\s*${member}\s*\(\s*(${STRING})\s*,\s*(${CHARACTER})\s*\)`,
    (k, g) => `roster.${member}(${k}, ${g});`]),
  ...['at', 'erase', 'find', 'count', 'lower_bound', 'upper_bound'].map((member) => [
    String.raw`roster\s*\.\s*${member}\s*\(\s*(${STRING})\s*\)`, (k) => `roster.${member}(${k});`]),
];
const INSERTING = /^roster(\[|\.(insert|insert_or_assign|emplace|try_emplace)\()/;

// The map statements of one line's code, in the order they stand there.
function statementsOf(text) {
  const found = [];
  let rest = code(text);
  for (;;) {
    let first = null;
    for (const [pattern, write] of OPERATIONS) {
      const match = new RegExp(pattern).exec(rest);
      if (match && (first === null || match.index < first.match.index)) {
        first = { match, write };
      }
    }
    if (first === null) {
      return found;
    }
    found.push(first.write(...first.match.slice(1)));
    rest = rest.slice(first.match.index + first.match[0].length);
  }
}

// The key of a statement's string literal, as the map holds it: the
// lesson's names are plain text, with at most \" and \\ in them.
function keyOf(statement) {
  return JSON.parse(/"(?:[^"\\]|\\.)*"/.exec(statement)[0]);
}

// The landmarks of one file (its lines' texts), found once as the page is
// built, so that the page reads them rather than the source: for each line,
// { main, pause, end, defines, body, calls, lists, handler, statements,
// adds } where they apply.
// - main: where main starts; pause: a read of one key (std::cin.get());
//   end: main's return after the last pause.
// - defines: the name of the function whose definition starts here, at the
//   left margin; body: the name of the function whose body holds the line;
//   calls: the names of the program's functions (those of every file) that
//   the line calls; lists: whether it lists the roster (a walk of it, or a
//   call of a function whose body walks it).
// - handler: the catch clause that ends main when a statement throws: the
//   first that is not for std::ios_base::failure, a failed read or write,
//   which the page's console never has.
// - statements: the map statements of a line of main, as map-explore runs
//   them; adds: the keys that the line first gives the map (the first
//   insertion of each name before any erase).
function landmarksOf(lines, functions) {
  const marks = lines.map(() => ({}));
  const start = lines.findIndex((line) => /^int main\(/.test(line));
  if (start >= 0) {
    marks[start].main = true;
  }
  lines.forEach(function (line, index) {
    const name = /^[\w:<>]+[\s*&]+(\w+)\([^;]*\)\s*$/.exec(line);
    const close = lines.findIndex((after, at) => at > index && /^}/.test(after));
    if (name && name[1] !== 'main' && close > index) {
      marks[index].defines = name[1];
      for (let at = index; at <= close; at++) {
        marks[at].body = name[1];
      }
    }
  });
  const pauses = [];
  let erased = false;
  const seen = new Set();
  lines.forEach(function (line, index) {
    const called = functions.filter(({ name }) => marks[index].defines !== name &&
                                    new RegExp(String.raw`\b${name}\(`).test(code(line)));
    if (called.length > 0) {
      marks[index].calls = called.map(({ name }) => name);
    }
    if (called.some(({ lists }) => lists) || WALK.test(code(line))) {
      marks[index].lists = true;
    }
    if (start < 0 || index <= start) {
      return;
    }
    if (/std::cin\.get\(\)/.test(code(line))) {
      marks[index].pause = true;
      pauses.push(index);
    }
    const statements = statementsOf(line);
    if (statements.length > 0) {
      marks[index].statements = statements;
      for (const statement of statements) {
        if (/^roster\.erase\(/.test(statement)) {
          erased = true;
        } else if (INSERTING.test(statement) && !erased && !seen.has(keyOf(statement))) {
          seen.add(keyOf(statement));
          marks[index].adds = (marks[index].adds || []).concat(keyOf(statement));
        }
      }
    }
  });
  const last = pauses.length > 0 ? pauses[pauses.length - 1] : start;
  const end = lines.findIndex((line, index) => index >= last && /\breturn 0;/.test(code(line)));
  if (start >= 0) {
    marks[end < 0 ? lines.length - 1 : end].end = true;
  }
  const catches = lines.flatMap((line, index) => (index > start && /^}\s*catch\s*\(/.test(line)
                                                  ? [index] : []));
  const handler = catches.find((index) => !/ios_base::failure/.test(lines[index]));
  if (handler !== undefined) {
    const next = catches.find((index) => index > handler);
    const close = lines.findIndex((line, index) => index > handler && /^}/.test(line));
    for (let at = handler; at < (next !== undefined ? next : close + 1); at++) {
      marks[at].handler = true;
    }
  }
  return marks;
}

// A walk of the whole roster, which lists it: for (... : roster).
const WALK = /:\s*roster\s*\)/;

// The functions that the files (each its lines' texts) define: { name,
// lists }, lists when its body walks the roster.
function functionsOf(files) {
  return files.flatMap((lines) => landmarksOf(lines, []).flatMap((mark, index) => (
    mark.defines ? [{ name: mark.defines, lists: lines.some((line, at) => at > index &&
      landmarksOf(lines, [])[at].body === mark.defines && WALK.test(code(line))) }] : [])));
}

module.exports = { classify, landmarksOf, functionsOf };
