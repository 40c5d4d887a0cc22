// The lines of main that ran, shown again under the terminal, so that the
// output and the code that wrote it are seen together; the full listing,
// further down, keeps them marked in place, with the bodies they called.
import { ranInMain } from './ran.js';

// Copies the lines of main in listing marked as having run into box (a
// pre), each with its line number, and shows the first of them.
export function showRanExcerpt(box, listing) {
  const code = document.createElement('code');
  code.append(...ranInMain(listing).map((line) => line.cloneNode(true)));
  box.replaceChildren(code);
  box.scrollTop = 0;
}
