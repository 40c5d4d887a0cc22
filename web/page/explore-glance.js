// The explorer at a glance: after each statement, the window scrolled, if
// it must be, so that the answer, the tree's caption and the node that the
// statement is about (its node of interest, as the program's record names
// it) are in view together.
import { nodePlace } from './tree.js';

// Where a node of a drawn tree will be once it has glided into place: its
// box, in the window's coordinates.
export function nodeBox(figure, key) {
  const place = nodePlace(figure, key);
  if (place === null) {
    return null;
  }
  const svg = figure.querySelector('svg').getBoundingClientRect();
  return { top: svg.top + place.y, bottom: svg.top + place.y + place.height,
           left: svg.left + place.x, right: svg.left + place.x + place.width };
}

// While the player is stepped, the field stays at the window's top once the
// window is scrolled past it (sections.css): what passes under it is hidden. Its height, unless the
// field is itself one of the boxes to show.
function fieldCover(boxes) {
  const form = document.getElementById('explore-form');
  if (form === null || getComputedStyle(form).position !== 'sticky') {
    return 0;
  }
  const field = form.getBoundingClientRect();
  const shown = boxes.some((box) => box !== null && box.top === field.top &&
                           box.bottom === field.bottom);
  return shown ? 0 : field.height;
}

// Scrolls the window as little as it can so that every box is in it; when
// they cannot all be, the first ones win (the answer, then the node).
export function bringIntoView(boxes) {
  const margin = 8;
  const cover = fieldCover(boxes);
  const room = window.innerHeight - cover;
  let top = Infinity;
  let bottom = -Infinity;
  for (const box of boxes.filter((box) => box !== null)) {
    if (Math.max(bottom, box.bottom) - Math.min(top, box.top) + 2 * margin > room) {
      break;
    }
    top = Math.min(top, box.top);
    bottom = Math.max(bottom, box.bottom);
  }
  if (top === Infinity) {
    return;
  }
  let by = 0;
  if (top - margin < cover) {
    by = top - margin - cover;
  } else if (bottom + margin > window.innerHeight) {
    by = bottom + margin - window.innerHeight;
  }
  if (by !== 0) {
    window.scrollBy({ top: by, behavior: 'instant' });
  }
}
