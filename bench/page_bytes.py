"""Measures what the web page fetches, in bytes: as built; as a host sends
it with the brotli copies that the build wrote (nginx's brotli_static, as
docs/web.md sets it up: a file without one goes as it is); and compressed
anew with gzip at zlib's default level 6 and at nginx's default level 1.
The files are the ones the page asks for, in headless Chromium served by
nginx on 127.0.0.1: the first load, from the page's address until the
lesson waits at its first pause, and then what opening "Your own roster"
asks for. Chromium's own count of the first load's bytes on the wire, their
headers included, is printed too.

Usage: page_bytes.py WEB_FOLDER
"""

import gzip
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests" / "e2e" / "harness"))
from browsers import fetched, first_load, nginx_served  # noqa: E402

PATIENCE = 30  # seconds


def sizes(folder, files):
    """Bytes as built, as sent with brotli, and gzip at levels 6 and 1,
    summed over files."""
    data = [(folder / name).read_bytes() for name in files]
    brotli = [folder / f"{name}.br" for name in files]
    return (sum(len(bytes_) for bytes_ in data),
            sum(packed.stat().st_size if packed.exists() else len(bytes_)
                for packed, bytes_ in zip(brotli, data)),
            sum(len(gzip.compress(bytes_, 6, mtime=0)) for bytes_ in data),
            sum(len(gzip.compress(bytes_, 1, mtime=0)) for bytes_ in data))


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise SystemExit(f"page_bytes: the page never showed {what}")
        time.sleep(0.05)


def measured(folder):
    """The files of the first load with the bytes Chromium counted for it,
    and the files that the explorer adds."""
    from selenium import webdriver

    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("MAP_LESSON_CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--window-size=1280,900"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(options=options)
    try:
        with nginx_served(folder) as url:
            first = first_load(driver, url)
            origin = url.rsplit("/", 1)[0] + "/"
            # What comes once the lesson waits, before the explorer is opened.
            time.sleep(1)
            before = {name for name, *_ in fetched(driver, origin)}
            driver.execute_script("document.getElementById('explore').open = true;")
            step = lambda: driver.find_element("id", "explore-step").text  # noqa: E731
            wait_until(lambda: step().startswith("Step 0"), "the explorer's first step")
            # A file is listed once it has come whole.
            wait_until(lambda: "explore/map-explore.wasm" in
                       {name for name, *_ in fetched(driver, origin)}, "the explorer's module")
            explorer = [name for name, *_ in fetched(driver, origin) if name not in before]
    finally:
        driver.quit()
    names = [name if name else "index.html" for name, *_ in first]
    return names, sum(sent for _, _, sent, _, _ in first), explorer


def main():
    folder = Path(sys.argv[1])
    first, wire, explorer = measured(folder)
    experiments = sorted(sizes(module, ["map-lesson.js", "map-lesson.wasm"])[:2]
                         for module in folder.glob("experiments/*/") if module.is_dir())
    rows = [
        (f"the first load ({len(first)} files)", first),
        ("  of which xterm.js and its fit addon",
         [name for name in first if name.startswith("xterm/")]),
        ("  of which the lesson's module", ["map-lesson.js", "map-lesson.wasm"]),
        ("the explorer's scripts", [name for name in explorer if not name.startswith("explore/")]),
        ("the explorer's module", [name for name in explorer if name.startswith("explore/")]),
    ]
    print(f"{'what':<50}{'bytes':>11}{'brotli':>11}{'gzip -6':>11}{'gzip -1':>11}")
    for label, files in rows:
        built, brotli, level6, level1 = sizes(folder, files)
        print(f"{label:<50}{built:>11,}{brotli:>11,}{level6:>11,}{level1:>11,}")
    print(f"{'an experiment module, js + wasm':<50}"
          f"{experiments[0][0]:>11,} to {experiments[-1][0]:,}, with brotli "
          f"{experiments[0][1]:,} to {experiments[-1][1]:,}")
    print(f"{'the first load on the wire, with brotli':<50}{wire:>11,} "
          "(Chromium's count: 300 bytes of headers a file)")
    files = [path for path in folder.rglob("*") if path.is_file()]
    copies = [path for path in files if path.suffix in (".br", ".gz")]
    print(f"{'the whole folder, without the compressed copies':<50}"
          f"{sum(path.stat().st_size for path in files if path not in copies):>11,}")
    print(f"{'  and those copies':<50}{sum(path.stat().st_size for path in copies):>11,}")
    print("first load: " + " ".join(first))
    print("the explorer: " + " ".join(explorer))


if __name__ == "__main__":
    main()
