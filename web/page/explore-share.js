// The explorer's session taken away: its link copied to the clipboard (or
// shown, selected, where the clipboard is refused), and its statements as a
// C++ program, downloaded as roster-session.cpp.
import { linkTo } from './session-keep.js';

// Copies the link for statements; box is a text field shown, with the link
// selected in it, when the clipboard cannot be written. Resolves to what to
// tell the learner.
export async function copyLink(statements, box) {
  const link = linkTo(statements);
  const count = `${statements.length} ${statements.length === 1 ? 'statement' : 'statements'}`;
  try {
    await navigator.clipboard.writeText(link);
    box.parentElement.hidden = true;
    return `The link to this session (${count}) is on the clipboard.`;
  } catch (error) {
    // Refused (no permission, or no clipboard here): the link is shown instead.
    box.value = link;
    box.parentElement.hidden = false;
    box.focus();
    box.select();
    return `The clipboard was refused: the link (${count}) is selected below, to copy by hand.`;
  }
}

// Offers program (the text of roster-session.cpp) as a download.
export function downloadProgram(program) {
  const file = new Blob([program], { type: 'text/x-c++src' });
  const address = URL.createObjectURL(file);
  const link = document.createElement('a');
  link.href = address;
  link.download = 'roster-session.cpp';
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken the file once the click's task is over.
  setTimeout(() => URL.revokeObjectURL(address), 1000);
}
