"""Measures Check yourself in headless Chromium: the time from a link to a
round (#check=SEED) to its first question shown, for ROUNDS seeds. Before it
shows, the page has started a fresh map-explore for each of the ten
questions, typed in its setup and its statement, and read the answers. The
page is served from 127.0.0.1 and first loaded once, so that the explorer's
module is fetched and compiled before the first round is timed. Also the
section's own two scripts, in bytes as built and gzipped at levels 6 and 1.

Usage: check_rounds.py WEB_FOLDER [ROUNDS]
"""

import gzip
import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests" / "e2e" / "harness"))
from browsers import served  # noqa: E402

FIRST_QUESTION = """
const [link, seed, done] = arguments;
const start = performance.now();
location.hash = link;
(function wait() {
  const number = document.getElementById('check-number').textContent;
  const shown = !document.getElementById('check-round').hidden;
  if (shown && number.startsWith('Question 1 of') &&
      document.getElementById('check-seed').textContent.includes(seed)) {
    done(performance.now() - start);
  } else {
    setTimeout(wait, 1);
  }
})();
"""


def main():
    from selenium import webdriver

    folder = Path(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    scripts = b"".join((folder / name).read_bytes() for name in ("check.js", "check-questions.js"))
    print(f"check.js and check-questions.js: {len(scripts):,} bytes, gzip level 6 "
          f"{len(gzip.compress(scripts, 6)):,}, level 1 {len(gzip.compress(scripts, 1)):,}")
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("MAP_LESSON_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    try:
        with served(folder) as url:
            driver.get(f"{url}#check=1")
            deadline = time.monotonic() + 30
            while "Round 1." not in driver.find_element("id", "check-seed").text and \
                    time.monotonic() < deadline:
                time.sleep(0.05)
            driver.set_script_timeout(30)
            times = sorted(driver.execute_async_script(FIRST_QUESTION, f"#check={seed}",
                                                       f"Round {seed}.")
                           for seed in range(100, 100 + rounds))
    finally:
        driver.quit()
    print(f"a link to a round to its first question, {rounds} rounds: median "
          f"{statistics.median(times):.0f} ms, fastest {times[0]:.0f} ms, "
          f"slowest {times[-1]:.0f} ms")


if __name__ == "__main__":
    main()
