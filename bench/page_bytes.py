"""Measures what the web page fetches, in bytes: as built, and as a host
sends it with gzip at zlib's default level 6 and at nginx's default level 1.
The files are the ones the server is asked for, in headless Chromium: the
first load, from the page's address until the lesson waits at its first
pause, and then what opening "Your own roster" asks for. The service worker
is not served, so that its copying of the page's files for use without a
network, which comes after, is not counted as the learner's wait.

Usage: page_bytes.py WEB_FOLDER
"""

import functools
import gzip
import http.server
import os
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests" / "e2e" / "harness"))
from browsers import QuietHandler  # noqa: E402

PATIENCE = 30  # seconds


class RecordingHandler(QuietHandler):
    """The page's server, noting each file it is asked for, in order."""
    asked = []
    missing = {"/service-worker.js"}

    def do_GET(self):
        path = self.path.split("?")[0].lstrip("/")
        if "/" + path not in self.missing and path not in self.asked:
            self.asked.append(path)
        super().do_GET()


def sizes(folder, files):
    """Bytes as built, and gzip at levels 6 and 1, summed over files."""
    data = [(folder / name).read_bytes() for name in files]
    return (sum(len(bytes_) for bytes_ in data),
            sum(len(gzip.compress(bytes_, 6, mtime=0)) for bytes_ in data),
            sum(len(gzip.compress(bytes_, 1, mtime=0)) for bytes_ in data))


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit(f"page_bytes: the page never showed {what}")
        time.sleep(0.05)


def fetched(folder):
    """The files of the first load, and those that the explorer adds."""
    from selenium import webdriver

    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("MAP_LESSON_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    handler = functools.partial(RecordingHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/index.html")
        status = lambda: driver.find_element("id", "status").text  # noqa: E731
        wait_until(lambda: "pause 1 of" in status(), "the first pause")
        time.sleep(1)  # anything the first paint asked for late
        first = [name if name else "index.html" for name in RecordingHandler.asked]
        driver.execute_script("document.getElementById('explore').open = true;")
        step = lambda: driver.find_element("id", "explore-step").text  # noqa: E731
        wait_until(lambda: step().startswith("Step 0"), "the explorer's first step")
        explorer = RecordingHandler.asked[len(first):]
    finally:
        driver.quit()
        server.shutdown()
        server.server_close()
    return first, explorer


def main():
    folder = Path(sys.argv[1])
    first, explorer = fetched(folder)
    experiments = sorted(sizes(module, ["map-lesson.js", "map-lesson.wasm"])[0]
                         for module in folder.glob("experiments/*/") if module.is_dir())
    rows = [
        (f"the first load ({len(first)} files)", first),
        ("  of which xterm.js, its CSS and its fit addon",
         [name for name in first if name.startswith("xterm/")]),
        ("  of which the lesson's module", ["map-lesson.js", "map-lesson.wasm"]),
        ("the explorer's scripts", [name for name in explorer if not name.startswith("explore/")]),
        ("the explorer's module", [name for name in explorer if name.startswith("explore/")]),
    ]
    print(f"{'what':<50}{'bytes':>11}{'gzip -6':>11}{'gzip -1':>11}")
    for label, files in rows:
        built, level6, level1 = sizes(folder, files)
        print(f"{label:<50}{built:>11,}{level6:>11,}{level1:>11,}")
    print(f"{'an experiment module, js + wasm':<50}"
          f"{experiments[0]:>11,} to {experiments[-1]:,}")
    whole = sum(path.stat().st_size for path in folder.rglob("*") if path.is_file())
    print(f"{'the whole folder':<50}{whole:>11,}")
    print("first load: " + " ".join(first))
    print("the explorer: " + " ".join(explorer))


if __name__ == "__main__":
    main()
