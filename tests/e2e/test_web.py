"""The lesson's WebAssembly module: its exact bytes under Node.js, and the web
page in real browsers (Chromium, WebKit and Firefox), read from the
terminal's rows at each wait as a learner sees them."""

import time
from pathlib import Path

import pytest

from browsers import PATIENCE, fetched, first_load, nginx_served
from lesson import CLEAR, WAITS, expected_screens, stage_bytes

# In the module standard output is a terminal, so each listing is preceded
# by the clear.
STDIN_CASES = {
    "empty": b"",
    "four line ends": b"\n" * 4,
    "one key for four waits": b"x",
    "more keys than waits": b"keys " * 200,
}


@pytest.mark.parametrize("stdin", STDIN_CASES.values(), ids=STDIN_CASES.keys())
def test_the_module_writes_the_lesson_under_node(lesson, stdin):
    result = lesson.run(stdin=stdin)
    assert result.stdout == lesson.expected(CLEAR)
    assert result.stderr == b""
    assert result.returncode == 0


def test_the_module_waits_for_each_key_under_node(lesson, running):
    for wait in range(WAITS):
        running.expect(stage_bytes(wait, clear=CLEAR))
        running.assert_waiting()
        running.press(b"\n")
    running.expect(stage_bytes(WAITS, clear=CLEAR))
    assert running.finish() == 0


def assert_five_screens_and_waits(page, screenshot=""):
    screens = expected_screens(True)
    for index, rows in enumerate(screens):
        assert page.wait_for(rows) == rows, f"screen {index}"
        if index == 1 and screenshot:
            page.driver.save_screenshot(screenshot)
        if index < WAITS:
            page.assert_waits(rows)
            assert page.status() == f"Waiting for a key at pause {index + 1} of {WAITS}."
            page.type(page.keys.ENTER)
    assert page.wait_for_status("ended") == "The lesson has ended (exit status 0)."
    assert page.rows() == screens[-1]


def test_the_page_shows_the_five_screens_and_waits(any_page, request):
    assert_five_screens_and_waits(any_page, request.config.getoption("--screenshot"))


def test_any_key_ends_one_pause_and_enter_still_does(any_page):
    page = any_page
    screens = expected_screens(True)
    assert page.wait_for(screens[0]) == screens[0]
    # Backspace, which takes back a key, ends no pause.
    page.type(page.keys.BACKSPACE)
    page.assert_waits(screens[0])
    # An arrow key ends the first pause alone, as any other key: the first
    # listing is shown, and it waits at the second.
    page.type(page.keys.ARROW_DOWN)
    assert page.wait_for(screens[1]) == screens[1]
    assert page.wait_for_status("pause 2 of") == f"Waiting for a key at pause 2 of {WAITS}."
    page.assert_waits(screens[1])
    page.type("y")
    assert page.wait_for(screens[2]) == screens[2]
    assert page.wait_for_status("pause 3 of") == f"Waiting for a key at pause 3 of {WAITS}."
    page.assert_waits(screens[2])
    # The letter is echoed on its own row, where Enter echoes a line end:
    # the row above the next prompt, which the erase leaves on this screen.
    page.type("z")
    row = len(screens[3]) - 2
    assert screens[3][row] == ""
    echoed = screens[3][:row] + ["z"] + screens[3][row + 1:]
    assert page.wait_for(echoed) == echoed
    page.type(page.keys.ENTER)
    assert page.wait_for(screens[4]) == screens[4]
    assert page.wait_for_status("ended") == "The lesson has ended (exit status 0)."


def test_start_again_runs_the_lesson_anew(any_page):
    page = any_page
    screens = expected_screens(True)
    assert page.wait_for(screens[0]) == screens[0]
    page.type(page.keys.ENTER)
    assert page.wait_for(screens[1]) == screens[1]
    page.start_again()
    assert page.wait_for(screens[0]) == screens[0]
    page.assert_waits(screens[0])
    for index in range(1, len(screens)):
        page.type(page.keys.ENTER)
        assert page.wait_for(screens[index]) == screens[index], f"screen {index}"


# What the page's scripts once put on the window, and the runtime's and the
# widget's own names.
PAGE_GLOBALS = ["lessonPage", "treeFigure", "ranLines", "createConsole", "lessonLoader",
                "createLesson", "Terminal", "FitAddon"]


def test_the_page_runs_as_modules_that_leave_nothing_on_the_window(any_page):
    page = any_page
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert page.driver.execute_script(
        "return Array.from(document.scripts, (script) => script.type);") == ["module"]
    on_window = "return arguments[0].filter((name) => name in window);"
    assert page.driver.execute_script(on_window, PAGE_GLOBALS) == []
    # Nor does an experiment's runtime, loaded beside the lesson's.
    page.choose_experiment(page.experiment_buttons()[0].text)
    assert page.wait_for_status("pause 1 of").startswith("Waiting for a key at pause 1 of")
    assert page.driver.execute_script(on_window, PAGE_GLOBALS) == []


def test_the_page_shows_the_source_and_asks_only_for_its_own_files(page, page_url):
    # The source is part of the page itself: there before any script runs.
    headings = [h.text for h in page.driver.find_elements(page.by.CSS_SELECTOR, "#source h3")]
    assert headings[0] == "src/main.cpp"
    assert sorted(headings) == sorted(
        f"src/{path.name}" for path in (Path(__file__).parents[2] / "src").iterdir())
    listings = page.driver.find_elements(page.by.CSS_SELECTOR, "#source pre")
    main = (Path(__file__).parents[2] / "src" / "main.cpp").read_text()
    shown = page.driver.execute_script("return arguments[0].textContent;", listings[0])
    assert shown == main
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert page.driver.get_cookies() == []
    # Every request the page made reached this server, for a file of its own.
    loaded = page.driver.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name);")
    origin = page_url.rsplit("/", 1)[0] + "/"
    assert loaded and all(name.startswith(origin) for name in loaded), loaded
    # The experiments' modules are fetched only when one is chosen.
    assert not [name for name in loaded if "/experiments/" in name
                and not name.endswith("/experiments/index.json")], loaded
    sizes = page.driver.execute_script(
        "return [performance.getEntriesByType('navigation')[0].decodedBodySize]"
        ".concat(performance.getEntriesByType('resource').map((entry) => entry.decodedBodySize));")
    assert sum(sizes) < 1024 * 1024, f"the first load is {sum(sizes)} bytes"


# What the first load may send on the wire, up to the first pause, as
# Chromium counts it (its transferSize): the bodies of its files as a host
# sends them with their brotli copies (nginx, docs/web.md), and the headers
# of each, about 300 bytes a file: 121 KB (docs/performance.md tells what
# each part costs).
FIRST_LOAD_BUDGET = 121_000
# What the first screen does not need: each comes once the lesson waits.
# (The captions come with the first screen, written into page.js.)
LATER = {"experiments.js", "experiments/index.json", "session-keep.js", "offline.js",
         "sections.css", "manifest.webmanifest", "icon.svg"}


def test_the_first_load_sent_with_brotli_keeps_to_its_budget(browser, request):
    with nginx_served(request.config.getoption("--web")) as url:
        first = first_load(browser, url)
        # The rest comes once the lesson waits.
        origin = url.rsplit("/", 1)[0] + "/"
        deadline = time.monotonic() + PATIENCE
        while not LATER <= {name for name, *_ in fetched(browser, origin)}:
            assert time.monotonic() < deadline, fetched(browser, origin)
            time.sleep(0.05)
    names = [name for name, *_ in first]
    assert "map-lesson.wasm" in names and "xterm/xterm.js" in names, names
    assert not LATER & set(names), names
    # The module and the widget came compressed, as brotli packs them.
    for name, _, _, encoded, decoded in first:
        if name in ("map-lesson.wasm", "xterm/xterm.js"):
            assert encoded < decoded / 2, (name, encoded, decoded)
    # Each came over the network, headers and all: none from a cache, which
    # Chromium counts as nothing sent.
    for name, _, wire, encoded, _ in first:
        assert wire > encoded, (name, wire, encoded)
    sent = sum(wire for _, _, wire, _, _ in first)
    assert sent <= FIRST_LOAD_BUDGET, f"the first load sent {sent} bytes: {first}"
