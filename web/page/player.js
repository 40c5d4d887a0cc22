// The player of what happens to a tree: the steps of one statement (each
// comparison of its search, each move of the rebalancing, its answer),
// shown one at a time at the learner's pace. Previous and Next step by
// hand (the arrow keys too, on any of the player's controls); Play goes
// through the steps at the pace chosen, from a quarter to four times a
// step each PACE_MS, and Pause holds it where it is. The player draws
// nothing itself: each step draws what the program's record says of it.

// A learner reads a step's sentence while its nodes glide (half a second).
export const PACE_MS = 1400;

// Disables or enables a button; one that disables itself while it has the
// focus hands it on to the button the learner presses next (next), so that
// the focus never falls to the page, where Space would scroll it.
export function setDisabled(button, disabled, next) {
  const focused = document.activeElement === button;
  button.disabled = disabled;
  if (disabled && focused) {
    // Beside the one that had it, in view already: the window stays where
    // the step put it.
    next.focus({ preventScroll: true });
  }
}

// parts: { back, forward, play (buttons), speed (a select of paces, 1 the
// pace of PACE_MS), position (where the step's label is written), and
// playedOn (optional: called when Play has shown the last step, for what
// comes after) }.
// Returns { load, stop, clear }.
export function offerPlayer(parts) {
  // The steps shown: each { label, draw(byHand) }.
  let steps = [];
  let at = 0;
  let timer = null;
  // Settles once the steps have been seen to the last, or put away: a
  // pause holds it, so that a replay waits for the learner.
  let ended = null;

  function settle() {
    if (ended !== null) {
      const done = ended;
      ended = null;
      done();
    }
  }

  function pace() {
    const speed = Number(parts.speed?.value ?? 1);
    return PACE_MS / (speed > 0 ? speed : 1);
  }

  function showStep(j, byHand) {
    if (steps.length === 0) {
      return;
    }
    at = j;
    parts.position.textContent = steps[j].label;
    steps[j].draw(byHand);
    const last = steps.length - 1;
    // At the last step the focus goes on to Play, which plays them again,
    // never to Previous, where the next Enter would step back.
    setDisabled(parts.back, j === 0, parts.forward);
    setDisabled(parts.forward, j === last, parts.play);
    if (j === last) {
      settle();
    }
  }

  function stop() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    parts.play.textContent = 'Play';
  }

  function next() {
    showStep(at + 1, false);
    timer = at < steps.length - 1 ? setTimeout(next, pace()) : null;
    if (timer === null) {
      stop();
      parts.playedOn?.();
    }
  }

  // Plays the steps after the one shown, the first after wait ms.
  function play(wait) {
    stop();
    parts.play.textContent = 'Pause';
    if (wait > 0) {
      timer = setTimeout(next, wait);
    } else {
      next();
    }
  }

  parts.back.addEventListener('click', function () {
    stop();
    showStep(Math.max(0, at - 1), true);
  });
  parts.forward.addEventListener('click', function () {
    stop();
    showStep(Math.min(steps.length - 1, at + 1), true);
  });
  parts.play.addEventListener('click', function () {
    if (steps.length === 0) {
      return;
    }
    if (timer !== null) {
      stop();
      return;
    }
    // From the end, the first step is shown first, for a step's time.
    if (at === steps.length - 1) {
      showStep(0, false);
      play(pace());
    } else {
      play(0);
    }
  });
  // The arrow keys step on any control of the player.
  for (const control of [parts.back, parts.forward, parts.play, parts.speed].filter(Boolean)) {
    control.addEventListener('keydown', function (event) {
      const button = { ArrowLeft: parts.back, ArrowRight: parts.forward }[event.key];
      if (button && !button.disabled && !event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        button.click();
      }
    });
  }

  // Puts the steps away: the promise of the last load settles.
  function clear() {
    stop();
    steps = [];
    settle();
  }

  // Shows steps, at step `from`: with playing, played on from there (the
  // step after it is shown at once). Returns a promise that settles once
  // the last step has been shown, or the steps are put away.
  function load(given, { from = given.length - 1, playing = false } = {}) {
    clear();
    steps = given;
    const seen = new Promise((resolve) => {
      ended = resolve;
    });
    if (playing && from < steps.length - 1) {
      at = from;
      parts.position.textContent = steps[from].label;
      play(0);
    } else {
      showStep(from, false);
    }
    return seen;
  }

  return { load, stop, clear };
}
