"""Measures the page's explorer in headless Chromium: the time from Enter in
its field to the tree drawn for it, with the roster full (100 entries). The
page is served from 127.0.0.1; each statement is a lookup, so the map stays
at 100 entries. The time is taken in the page, from the keydown of Enter to
the drawing of the tree (and, as the learner sees it, to the next frame
after it). Enter in the field submits its form: the script submits it so.
Then, for statements that change the tree, the time from Enter to the
first of its moves drawn: an erase from the 100 entries, and the insert
that makes them 100 again.

Each figure is set against a baseline measured in the same run: the least
work that any page drawing this tree must do, an SVG of 100 nodes (a rect
and two texts each) built into the page and the page laid out. The times
from Enter stop once the page is laid out too, so that the two are alike.

Usage: explore_page.py WEB_FOLDER [RUNS]
"""

import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests" / "e2e" / "harness"))
from browsers import served  # noqa: E402

ENTER_TO_DRAWN = """
const done = arguments[arguments.length - 1];
const field = document.getElementById('explore-input');
const svg = document.querySelector('#explore-tree svg');
field.value = arguments[0];
let start = null;
const observer = new MutationObserver(function () {
  observer.disconnect();
  document.body.getBoundingClientRect();
  const drawn = performance.now() - start;
  requestAnimationFrame(() => done([drawn, performance.now() - start]));
});
// Typed, the statement is on the screen before Enter: the time starts once
// the field has been drawn with it.
requestAnimationFrame(() => setTimeout(function () {
  // The tree drawn changes only what differs from the one before: a node
  // or a mark added or taken out, or an attribute.
  observer.observe(svg, { subtree: true, childList: true, attributes: true });
  start = performance.now();
  field.form.requestSubmit();
}, 0));
"""

# The first move is drawn when its item becomes the current step.
ENTER_TO_FIRST_MOVE = """
const done = arguments[arguments.length - 1];
const field = document.getElementById('explore-input');
const moves = document.getElementById('explore-moves');
field.value = arguments[0];
let start = null;
const observer = new MutationObserver(function () {
  if (moves.querySelector('li[aria-current="step"]') === null) {
    return;
  }
  observer.disconnect();
  document.body.getBoundingClientRect();
  const drawn = performance.now() - start;
  const move = document.getElementById('explore-move-step').textContent;
  requestAnimationFrame(() => done([drawn, performance.now() - start, move]));
});
requestAnimationFrame(() => setTimeout(function () {
  observer.observe(moves, { subtree: true, childList: true, attributes: true,
                            attributeFilter: ['aria-current'] });
  start = performance.now();
  field.form.requestSubmit();
}, 0));
"""

# Before each baseline: the moves of the last statement stopped, and its
# glide ended, so that the page is as still as when the statements start.
SETTLED = """
const done = arguments[arguments.length - 1];
const play = document.getElementById('explore-move-play');
if (play.textContent === 'Stop') {
  play.click();
}
// The tree's nodes glide frame by frame while its drawing has the class moving.
(function still() {
  if (document.querySelector('svg.moving') === null) {
    Promise.all(document.getAnimations().map((animation) => animation.finished))
      .then(() => requestAnimationFrame(() => done()));
  } else {
    requestAnimationFrame(still);
  }
})();
"""

# The baseline: 100 nodes, a rect and two texts each, built as an SVG into
# the explorer's figure, beside its tree, and the page laid out.
BASELINE = """
const done = arguments[arguments.length - 1];
const SVG = 'http://www.w3.org/2000/svg';
const start = performance.now();
const svg = document.createElementNS(SVG, 'svg');
svg.setAttribute('viewBox', '0 0 6400 400');
svg.setAttribute('width', 6400);
svg.setAttribute('height', 400);
for (let i = 0; i < 100; i++) {
  const group = document.createElementNS(SVG, 'g');
  group.setAttribute('class', 'node black');
  const rect = document.createElementNS(SVG, 'rect');
  for (const [name, value] of [['x', 64 * i], ['y', 8], ['width', 124], ['height', 40]]) {
    rect.setAttribute(name, value);
  }
  const name = document.createElementNS(SVG, 'text');
  name.setAttribute('x', 64 * i + 62);
  name.setAttribute('y', 24);
  name.textContent = `Student ${String(i).padStart(3, '0')}`;
  const detail = document.createElementNS(SVG, 'text');
  detail.setAttribute('x', 64 * i + 62);
  detail.setAttribute('y', 41);
  detail.textContent = "'B' · black";
  group.append(rect, name, detail);
  svg.append(group);
}
document.querySelector('#explore-tree .tree-scroll').append(svg);
document.body.getBoundingClientRect();
const built = performance.now() - start;
requestAnimationFrame(function () {
  const framed = performance.now() - start;
  svg.remove();
  document.body.getBoundingClientRect();
  done([built, framed]);
});
"""


def main():
    from selenium import webdriver

    folder = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("MAP_LESSON_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    try:
        with served(folder) as url:
            driver.get(url)
            driver.execute_script("document.getElementById('explore').open = true;")
            step = lambda: driver.find_element("id", "explore-step").text  # noqa: E731
            deadline = time.monotonic() + 30
            while not step().startswith("Step 0") and time.monotonic() < deadline:
                time.sleep(0.05)
            field = driver.find_element("id", "explore-input")
            for number in range(94):
                field.send_keys(f'roster["Student {number:03}"] = \'B\';\n')
                while not step().startswith(f"Step {number + 1} of"):
                    time.sleep(0.01)
            assert driver.find_elements("css selector", "#explore-tree g.node").__len__() == 100
            driver.set_script_timeout(30)
            # Each round takes the baseline and each statement once: a
            # machine that slows down or speeds up during the run changes
            # them alike, and their ratio holds.
            baseline, times, erased, inserted = [], [], [], []
            for n in range(runs):
                driver.execute_async_script(SETTLED)
                baseline.append(driver.execute_async_script(BASELINE))
                times.append(driver.execute_async_script(
                    ENTER_TO_DRAWN, f'roster.find("Student {n % 94:03}");'))
                name = f"Student {n * 7 % 94:03}"
                for statement, into in ((f'roster.erase("{name}");', erased),
                                        (f'roster["{name}"] = \'B\';', inserted)):
                    taken = driver.execute_async_script(ENTER_TO_FIRST_MOVE, statement)
                    assert taken[2].startswith("Move 1 of "), (statement, taken)
                    into.append(taken)
    finally:
        driver.quit()
    floor = statistics.median(pair[0] for pair in baseline)
    for what, measured in (("the baseline: 100 nodes built and laid out", baseline),
                           ("Enter to the tree drawn, 100 entries", times),
                           ("Enter to the first move drawn, an erase from 100 entries", erased),
                           ("Enter to the first move drawn, an insert making 100 entries",
                            inserted)):
        for name, index in ((what, 0), ("  the next frame", 1)):
            taken = sorted(pair[index] for pair in measured)
            ratio = "" if index == 1 else f", {statistics.median(taken) / floor:.1f}x the baseline"
            print(f"{name}, {runs} runs: median "
                  f"{statistics.median(taken):.1f} ms{ratio}, fastest {taken[0]:.1f} ms, "
                  f"slowest {taken[-1]:.1f} ms")


if __name__ == "__main__":
    main()
