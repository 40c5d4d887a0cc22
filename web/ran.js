// Marks the lines of main.cpp that ran to make the screen at a pause: from
// the pause before (or the start of main) to this one. The pauses are found
// in the source itself, as its reads of one key.
'use strict';

const ranLines = (function () {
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

  // pause: 1 for the first pause, ...; pauses + 1 for the end of main.
  function mark(listing, pause) {
    const all = lines(listing);
    const { start, pauses, end } = landmarks(listing);
    const from = pause <= 1 ? start : pauses[pause - 2] + 1;
    const to = pause <= pauses.length ? pauses[pause - 1] : end;
    all.forEach((line, index) => line.classList.toggle('ran', index >= from && index <= to));
  }

  function count(listing) {
    return landmarks(listing).pauses.length;
  }

  return { mark, count };
})();
