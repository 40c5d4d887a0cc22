"""The lesson's WebAssembly module: its exact bytes under Node.js, and the web
page in a real browser (headless Chromium), read from the terminal's rows at
each wait as a learner sees them."""

import functools
import http.server
import os
import shutil
import tempfile
import threading
import time
from pathlib import Path

import pytest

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


# The page in a browser.

QUIET = 0.5  # seconds without change that show the page is waiting
PATIENCE = 20  # seconds for the page to show what it must


@pytest.fixture(scope="module")
def page_url(request):
    folder = request.config.getoption("--web")
    assert folder, "run with --web=FOLDER"
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    server.shutdown()
    server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def browser():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    chromium = os.environ.get("MAP_LESSON_CHROMIUM") or shutil.which("chromium")
    driver_path = os.environ.get("MAP_LESSON_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver_path:
        pytest.fail("needs chromium and chromedriver (Debian's chromium, chromium-driver)")
    profile = tempfile.mkdtemp(prefix="map-lesson-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,1400", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        # Chromium's sandbox refuses to start as root.
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


class Page:
    def __init__(self, driver):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.driver = driver
        self.keys = Keys
        self.by = By

    def rows(self):
        """The terminal's visible rows, as text, without trailing spaces or
        trailing empty rows."""
        rows = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.xterm-rows > div'),"
            " (row) => row.textContent);")
        rows = [row.replace("\u00a0", " ").rstrip() for row in rows]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def wait_for(self, rows):
        deadline = time.monotonic() + PATIENCE
        shown = self.rows()
        while shown != rows and time.monotonic() < deadline:
            time.sleep(0.05)
            shown = self.rows()
        return shown

    def assert_waits(self, rows):
        time.sleep(QUIET)
        assert self.rows() == rows, "the screen changed without a key"
        assert "ended" not in self.status()

    def type(self, keys):
        textarea = self.driver.find_element(self.by.CSS_SELECTOR, ".xterm-helper-textarea")
        textarea.send_keys(keys)

    def status(self):
        return self.driver.find_element(self.by.ID, "status").text

    def start_again(self):
        self.driver.find_element(self.by.ID, "start-again").click()


@pytest.fixture
def page(browser, page_url):
    browser.get(page_url)
    browser.get_log("browser")  # start each test with an empty console
    yield Page(browser)
    assert browser.get_log("browser") == [], "the page wrote to the browser's console"


def test_the_page_shows_the_five_screens_and_waits(page, request):
    screens = expected_screens(True)
    for index, rows in enumerate(screens):
        assert page.wait_for(rows) == rows, f"screen {index}"
        if index == 1 and request.config.getoption("--screenshot"):
            page.driver.save_screenshot(request.config.getoption("--screenshot"))
        if index < WAITS:
            page.assert_waits(rows)
            page.type(page.keys.ENTER)
    deadline = time.monotonic() + PATIENCE
    while "ended" not in page.status() and time.monotonic() < deadline:
        time.sleep(0.05)
    assert page.status() == "The lesson has ended (exit status 0)."
    assert page.rows() == screens[-1]


def test_a_letter_and_enter_end_two_waits_and_backspace_edits(page):
    screens = expected_screens(True)
    first = screens[0]
    assert page.wait_for(first) == first
    # The prompt leaves two empty rows, and the cursor on the row below them.
    typed = first + ["", "", "x"]
    page.type("x")
    assert page.wait_for(typed) == typed, "typed keys are echoed"
    page.assert_waits(typed)
    page.type(page.keys.BACKSPACE + page.keys.ARROW_UP)
    assert page.wait_for(first) == first, "Backspace takes the letter back"
    page.type("y")
    page.type(page.keys.ENTER)
    # "y" and the line end are two characters: the first listing comes and
    # goes at once, and the grade has changed.
    assert page.wait_for(screens[2]) == screens[2]
    page.assert_waits(screens[2])


def test_start_again_runs_the_lesson_anew(page):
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


def test_the_page_shows_the_source_and_asks_only_for_its_own_files(page, page_url):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline and "src/roster.cpp" not in page.driver.page_source:
        time.sleep(0.05)
    headings = [h.text for h in page.driver.find_elements(page.by.CSS_SELECTOR, "#source h3")]
    assert headings[0] == "src/main.cpp"
    assert sorted(headings) == sorted(
        f"src/{path.name}" for path in (Path(__file__).parents[2] / "src").iterdir())
    code = page.driver.find_elements(page.by.CSS_SELECTOR, "#source pre")[0].text
    assert 'roster["Milo Ferris"] = \'B\';' in code
    assert page.driver.get_cookies() == []
    # Every request the page made reached this server, for a file of its own.
    loaded = page.driver.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name);")
    origin = page_url.rsplit("/", 1)[0] + "/"
    assert loaded and all(name.startswith(origin) for name in loaded), loaded
