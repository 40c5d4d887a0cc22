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

// pause: 1 for the first pause, ...; pauses + 1 for the end of main.
export function markRanLines(listing, pause) {
  const all = lines(listing);
  const { start, pauses, end } = landmarks(listing);
  const from = pause <= 1 ? start : pauses[pause - 2] + 1;
  const to = pause <= pauses.length ? pauses[pause - 1] : end;
  const inMain = all.slice(from, to + 1);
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

// How many pauses the listing of main makes.
export function countPauses(listing) {
  return landmarks(listing).pauses.length;
}
