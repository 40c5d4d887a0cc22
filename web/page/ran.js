// Marks the lines that ran to make the screen at a pause: in main.cpp, from
// the pause before (or the start of main) to this one, and the bodies of the
// program's own functions that those lines call, such as displayRoster().
// Where main starts and ends, its pauses (its reads of one key), the
// functions and their calls, the handler that a throw ends in and the map
// statements of each line were found once, as the page was built
// (web/build-time/asides.js), and stand on each line as its data- attributes.

function lines(listing) {
  return Array.from(listing.querySelectorAll('.line'));
}

// The items of a line's list attribute (one a line), or [].
export function listed(line, name) {
  const value = line.dataset[name];
  return value === undefined ? [] : value.split('\n');
}

// The line numbers where main starts, where each pause is, and where
// main returns after the last pause.
export function landmarks(listing) {
  const all = lines(listing);
  const start = all.findIndex((line) => 'main' in line.dataset);
  const pauses = all.flatMap((line, index) => ('pause' in line.dataset ? [index] : []));
  const end = all.findIndex((line) => 'end' in line.dataset);
  return { start, pauses, end: end < 0 ? all.length - 1 : end };
}

// The lines of main that ran after the last pause of a run that threw: the
// statements up to the one that threw, and the handler that caught it
// (marked as the page was built: the first that is not for a failed read
// or write, which the page's console never has). The page cannot watch a
// throw, so it tells them from the source: the lesson as shipped throws
// only when its console fails, which the page's console never does; what
// throws on the page is what an experiment changed. The statement that
// threw is the first changed line after the last pause (none found: only
// the handler is marked).
function thrownRange(all, from) {
  const changed = all.findIndex((line, index) => index >= from &&
                                line.classList.contains('changed'));
  const ran = changed >= 0 ? all.slice(from, changed + 1) : [];
  ran.push(...all.filter((line) => 'handler' in line.dataset));
  return ran;
}

// Marks the lines in inMain (lines of main), and the bodies of the
// program's functions that they call, in every listing.
function mark(listing, inMain) {
  const ran = new Set(inMain);
  const called = new Set(inMain.flatMap((line) => listed(line, 'calls')));
  const listings = Array.from(listing.parentElement.querySelectorAll('pre[data-file]'));
  for (const other of listings) {
    for (const line of lines(other)) {
      line.classList.toggle('ran', ran.has(line) || called.has(line.dataset.body));
    }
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
// that it threw (main's handlers return 1, and only they do), what
// thrownRange finds.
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

// Whether main's lines that run after the key of pause (1 for the first)
// until the next pause or main's return give the map new names: what that
// key sets going.
export function comingInserts(listing, pause) {
  const all = lines(listing);
  const { pauses, end } = landmarks(listing);
  const next = pause < pauses.length ? pauses[pause] : end;
  return all.slice(pauses[pause - 1] + 1, next + 1).some((line) => 'adds' in line.dataset);
}

// Whether the screen at pause (1 for the first; one more than the pauses
// for the end) still shows a listing written before an erase: the lines that
// ran to make it erase a name and list the roster nowhere after that, while
// main listed it before.
export function listingPredatesErase(listing, pause) {
  const all = lines(listing);
  const { start, pauses, end } = landmarks(listing);
  const from = pause <= 1 ? start : pauses[pause - 2] + 1;
  const to = pause <= pauses.length ? pauses[pause - 1] : end;
  const erases = (line) => listed(line, 'statements').some((text) => text.startsWith('roster.erase('));
  const erase = all.findIndex((line, index) => index >= from && index <= to && erases(line));
  return erase >= 0 && all.slice(start, erase).some((line) => 'lists' in line.dataset) &&
    !all.slice(erase, to + 1).some((line) => 'lists' in line.dataset);
}

// The map statements of main in listing, in their order, as map-explore
// runs them: the lesson's own work on the map, as main.cpp on the page
// writes it (an experiment's insert, emplace, try_emplace or
// insert_or_assign too).
export function lessonStatements(listing) {
  return lines(listing).flatMap((line) => listed(line, 'statements'));
}

// Of those, the ones that first give the map each of its names, before any
// erase: the lines that add the lesson's students.
export function lessonInsertions(listing) {
  return lines(listing).filter((line) => 'adds' in line.dataset)
    .flatMap((line) => listed(line, 'statements'));
}

// The names that those insertions give the map, as its keys.
export function lessonNames(listing) {
  return lines(listing).flatMap((line) => listed(line, 'adds'));
}
