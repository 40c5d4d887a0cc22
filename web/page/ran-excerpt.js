// The lines of main that ran, shown again under the terminal, so that the
// output and the code that wrote it are seen together; the full listing,
// further down, keeps them marked in place, with the bodies they called.
import { ranInMain } from './ran.js';

// Copies the lines of main in listing marked as having run into box (a
// pre), each with its line number (its place in the listing, from 1), and
// shows the first of them.
export function showRanExcerpt(box, listing) {
  const all = Array.from(listing.querySelectorAll('.line'));
  const code = document.createElement('code');
  code.append(...ranInMain(listing).map(function (line) {
    const copy = line.cloneNode(true);
    copy.dataset.line = all.indexOf(line) + 1;
    return copy;
  }));
  box.replaceChildren(code);
  box.scrollTop = 0;
}
