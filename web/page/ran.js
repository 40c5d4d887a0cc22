// Marks the lines that ran to make the screen at a pause: in main.cpp, from
// the pause before (or the start of main) to this one, and the bodies of the
// program's own functions that those lines call, such as displayRoster().
// The pauses are found in the source itself, as its reads of one key.

function lines(listing) {
  return Array.from(listing.querySelectorAll('.line'));
}

// The line numbers where main starts, where each pause is, and where
// main returns after the last pause.
function landmarks(listing) {
  const all = lines(listing);
  const find = (pattern, from) => all.findIndex((line, index) => index >= from &&
                                                pattern.test(line.textContent));
  const start = find(/^int main\(/, 0);
  const pauses = all.flatMap((line, index) => (/std::cin\.get\(\)/.test(line.textContent)
                                               ? [index] : []));
  const last = pauses.length > 0 ? pauses[pauses.length - 1] : start;
  const end = find(/\breturn 0;/, last);
  return { start, pauses, end: end < 0 ? all.length - 1 : end };
}

// The functions that the listings define, by name: a definition starts at
// the left margin and its body ends with the first "}" there.
function definitions(listings) {
  const found = new Map();
  for (const listing of listings) {
    const all = lines(listing);
    all.forEach(function (line, index) {
      const name = /^[\w:<>]+[\s*&]+(\w+)\([^;]*\)\s*$/.exec(line.textContent);
      const end = all.findIndex((after, at) => at > index && /^}/.test(after.textContent));
      if (name && name[1] !== 'main' && end > index) {
        found.set(name[1], all.slice(index, end + 1));
      }
    });
  }
  return found;
}

// The lines of main that ran after the last pause of a run that threw: the
// statements up to the one that threw, and the handler that caught it. The
// page cannot watch a throw, so it tells them from the source:
// - main's handlers return 1, and only they do: exit status 1 means a throw.
// - The lesson as shipped throws only when its console fails, which the
//   page's console never does; what throws on the page is what an
//   experiment changed. The statement that threw is the first changed line
//   after the last pause (none found: only the handler is marked).
// - For the same reason the handler for std::ios_base::failure (a failed
//   read or write) never runs on the page: the one that ran is the first
//   other catch clause, up to the next catch or the end of main.
function thrownRange(all, from) {
  const changed = all.findIndex((line, index) => index >= from &&
                                line.classList.contains('changed'));
  const catches = all.flatMap((line, index) => (/^}\s*catch\s*\(/.test(line.textContent)
                                                ? [index] : []));
  const handler = catches.find((index) => !/ios_base::failure/.test(all[index].textContent));
  const ran = changed >= 0 ? all.slice(from, changed + 1) : [];
  if (handler !== undefined) {
    const next = catches.find((index) => index > handler);
    const close = all.findIndex((line, index) => index > handler && /^}/.test(line.textContent));
    ran.push(...all.slice(handler, (next !== undefined ? next : close + 1)));
  }
  return ran;
}

// Marks the lines in inMain (lines of main), and the bodies of the
// program's functions that they call, in every listing.
function mark(listing, inMain) {
  const ran = new Set(inMain);
  const listings = Array.from(listing.parentElement.querySelectorAll('pre[data-file]'));
  for (const [name, body] of definitions(listings)) {
    const called = new RegExp(`\\b${name}\\(`);
    if (inMain.some((line) => called.test(line.textContent))) {
      body.forEach((line) => ran.add(line));
    }
  }
  for (const other of listings) {
    lines(other).forEach((line) => line.classList.toggle('ran', ran.has(line)));
  }
}

// pause: 1 for the first pause, ...
export function markRanLines(listing, pause) {
  const all = lines(listing);
  const { start, pauses } = landmarks(listing);
  const from = pause <= 1 ? start : pauses[pause - 2] + 1;
  mark(listing, all.slice(from, pauses[pause - 1] + 1));
}

// At the end of a run: from the last pause it reached (reads, the number of
// keys it read) to main's return, or, for a run whose exit status tells
// that it threw, what thrownRange finds.
export function markEndLines(listing, reads, status) {
  const all = lines(listing);
  const { start, pauses, end } = landmarks(listing);
  const reached = Math.min(reads, pauses.length);
  const from = reached < 1 ? start : pauses[reached - 1] + 1;
  mark(listing, status === 1 ? thrownRange(all, from) : all.slice(from, end + 1));
}

// The lines of main marked as having run, without the bodies of the
// functions they called.
export function ranInMain(listing) {
  return lines(listing).slice(landmarks(listing).start).filter(
    (line) => line.classList.contains('ran'));
}

// How many pauses the listing of main makes.
export function countPauses(listing) {
  return landmarks(listing).pauses.length;
}

// The texts of main's lines that run after the key of pause (1 for the
// first) until the next pause or main's return: what that key sets going.
export function comingLines(listing, pause) {
  const all = lines(listing);
  const { pauses, end } = landmarks(listing);
  const next = pause < pauses.length ? pauses[pause] : end;
  return all.slice(pauses[pause - 1] + 1, next + 1).map((line) => line.textContent);
}

// The statements of main in listing that store a grade by subscript, and
// its erase, in their order: the lesson's own work on the map, as main.cpp
// on the page writes it.
export function lessonStatements(listing) {
  return lines(listing).map((line) => line.textContent.trim())
    .filter((text) => /^roster\["[^"\\]*"\] = '.';$/.test(text) ||
                      /^roster\.erase\("[^"\\]*"\);$/.test(text));
}

// Of those, the subscripts that insert: the first for each name, before
// any erase. A later subscript on the same name changes a grade.
export function lessonInsertions(listing) {
  const seen = new Set();
  const insertions = [];
  for (const text of lessonStatements(listing)) {
    const name = /^roster\["([^"\\]*)"\]/.exec(text);
    if (name === null) {
      break;
    }
    if (!seen.has(name[1])) {
      seen.add(name[1]);
      insertions.push(text);
    }
  }
  return insertions;
}

// The names that those insertions give the map, as its keys.
export function lessonNames(listing) {
  return lessonInsertions(listing).map((text) => /^roster\["([^"\\]*)"\]/.exec(text)[1]);
}
