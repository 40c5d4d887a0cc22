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

module.exports = { classify };
