"""The lesson's WebAssembly module: its exact bytes under Node.js, and the web
page in a real browser (headless Chromium), read from the terminal's rows at
each wait as a learner sees them."""

import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import pytest

from lesson import CLEAR, WAITS, expected_screens, stage_bytes, whole_lesson

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "cmake"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

EXPERIMENTS = experiments(ROOT / "docs" / "experiments.md")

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
    # Paths that a test makes this server answer with 404.
    missing = set()

    def do_GET(self):
        if self.path in self.missing:
            self.send_error(404)
        else:
            super().do_GET()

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


@pytest.fixture(scope="module")
def webkit():
    """WebKit, the engine of Safari on every iPhone and iPad: WebKitGTK's
    MiniBrowser driven by WebKitWebDriver, on an X server of its own."""
    from selenium import webdriver
    from selenium.webdriver.webkitgtk.options import Options

    driver_path = os.environ.get("MAP_LESSON_WEBKITDRIVER") or shutil.which("WebKitWebDriver")
    browser_path = os.environ.get("MAP_LESSON_MINIBROWSER") or next(
        iter(sorted(Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser"))), None)
    xvfb = shutil.which("Xvfb")
    if not driver_path or not browser_path or not xvfb:
        pytest.fail("needs WebKitWebDriver, MiniBrowser and Xvfb "
                    "(Debian's webkit2gtk-driver, xvfb)")
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", "1280x1024x24"], pass_fds=(write_end,),
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    assert number, "Xvfb did not start"
    saved = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = f":{number}"
    options = Options()
    options.binary_location = str(browser_path)
    options.add_argument("--automation")
    try:
        driver = webdriver.WebKitGTK(executable_path=driver_path, options=options)
    finally:
        if saved is None:
            del os.environ["DISPLAY"]
        else:
            os.environ["DISPLAY"] = saved
    yield driver
    driver.quit()
    server.terminate()
    server.wait()


@pytest.fixture(scope="module")
def firefox():
    """Firefox, headless, through its own Marionette protocol."""
    from marionette import Firefox

    binary = (os.environ.get("MAP_LESSON_FIREFOX") or shutil.which("firefox-esr")
              or shutil.which("firefox"))
    if not binary:
        pytest.fail("needs Firefox (Debian's firefox-esr)")
    driver = Firefox(binary)
    yield driver
    driver.quit()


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

    def wait_for_status(self, *texts):
        """Waits until the status holds one of texts; returns the status."""
        deadline = time.monotonic() + PATIENCE
        while not any(text in self.status() for text in texts) and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.status()

    def start_again(self):
        self.driver.find_element(self.by.ID, "start-again").click()

    def focused(self):
        """What has the focus: the element's id, or "terminal" for the
        terminal's own input."""
        return self.driver.execute_script(
            "const e = document.activeElement;"
            "return e.closest('#terminal') ? 'terminal' : (e.id || e.dataset.file || e.tagName);")

    def run_to_the_end(self, press):
        """Goes through the five screens, calling press() at each wait."""
        for index, rows in enumerate(expected_screens(True)):
            assert self.wait_for(rows) == rows, f"screen {index}"
            if index < WAITS:
                assert self.wait_for_status(f"pause {index + 1} of {WAITS}") \
                    == f"Waiting for Enter at pause {index + 1} of {WAITS}."
                press()
        assert self.wait_for_status("ended") == "The lesson has ended (exit status 0)."


@pytest.fixture
def page(browser, page_url):
    browser.get(page_url)
    browser.get_log("browser")  # start each test with an empty console
    yield Page(browser)
    assert browser.get_log("browser") == [], "the page wrote to the browser's console"


@pytest.fixture(params=["chromium", "webkit", "firefox"])
def any_page(request, page_url):
    """The page in each engine: Chromium, WebKit and Firefox (whose console
    logs are not read: neither driver offers them)."""
    if request.param == "chromium":
        yield request.getfixturevalue("page")
    else:
        driver = request.getfixturevalue(request.param)
        driver.get(page_url)
        yield Page(driver)


def assert_five_screens_and_waits(page, screenshot=""):
    screens = expected_screens(True)
    for index, rows in enumerate(screens):
        assert page.wait_for(rows) == rows, f"screen {index}"
        if index == 1 and screenshot:
            page.driver.save_screenshot(screenshot)
        if index < WAITS:
            page.assert_waits(rows)
            assert page.status() == f"Waiting for Enter at pause {index + 1} of {WAITS}."
            page.type(page.keys.ENTER)
    assert page.wait_for_status("ended") == "The lesson has ended (exit status 0)."
    assert page.rows() == screens[-1]


def test_the_page_shows_the_five_screens_and_waits(any_page, request):
    assert_five_screens_and_waits(any_page, request.config.getoption("--screenshot"))


def test_a_letter_and_enter_end_two_waits_and_backspace_edits(any_page):
    page = any_page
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


# The page for every learner: a screen reader, the keyboard alone, a phone,
# a slow or a failed load.

DESKTOP = {"width": 1280, "height": 800, "deviceScaleFactor": 1, "mobile": False}
PHONE = {"width": 360, "height": 800, "deviceScaleFactor": 2, "mobile": True}


@pytest.fixture
def device(browser):
    """Sets the viewport (and, for a phone, touch): the page is loaded after."""
    def use(metrics):
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", metrics)
        browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                {"enabled": metrics["mobile"], "maxTouchPoints": 5})
    yield use
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


@pytest.fixture
def phone_page(browser, page_url, device):
    device(PHONE)
    browser.get(page_url)
    browser.get_log("browser")
    yield Page(browser)
    assert browser.get_log("browser") == [], "the page wrote to the browser's console"


def tap(page, element_id):
    """A finger's tap on the middle of the element, as a phone sends it."""
    box = page.driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.x + r.width / 2, r.y + r.height / 2];", element_id)
    point = {"x": box[0], "y": box[1]}
    for kind, points in (("touchStart", [point]), ("touchEnd", [])):
        page.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                    {"type": kind, "touchPoints": points})


def axe_violations(page, request):
    axe = request.config.getoption("--axe")
    assert axe, "run with --axe=axe.min.js"
    page.driver.execute_script(Path(axe).read_text(encoding="utf-8"))
    return page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document).then((result) => done(result.violations.map("
        "  (v) => [v.id, v.impact, v.nodes.map((n) => n.target.join(' '))])));")


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_axe_finds_nothing_at_the_first_screen_and_at_the_end(browser, page_url, device,
                                                              metrics, request):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    assert page.wait_for_status("pause 1 of") == f"Waiting for Enter at pause 1 of {WAITS}."
    assert axe_violations(page, request) == []
    page.run_to_the_end(lambda: tap(page, "continue"))
    assert axe_violations(page, request) == []


def accessible_text(page, selector):
    """The text in Chromium's accessibility tree under the element that
    `selector` finds: what a screen reader can reach there."""
    driver = page.driver
    root = driver.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
    found = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": selector})
    backend = driver.execute_cdp_cmd("DOM.describeNode", {"nodeId": found["nodeId"]})
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}
    top = [node for node in nodes
           if node.get("backendDOMNodeId") == backend["node"]["backendNodeId"]]
    assert len(top) == 1 and not top[0].get("ignored"), f"{selector} is not in the tree"
    texts, todo = [], [top[0]]
    while todo:
        node = todo.pop(0)
        if node.get("ignored"):
            continue
        if node.get("role", {}).get("value") in ("StaticText", "text"):
            texts.append(node.get("name", {}).get("value", ""))
        todo.extend(by_id[child] for child in node.get("childIds", []) if child in by_id)
    return texts


def test_each_screen_reaches_the_accessibility_tree_once_at_its_pause(page):
    screens = expected_screens(True)
    region = page.driver.find_element(page.by.ID, "screen-text")
    assert region.get_attribute("aria-live") == "polite"
    assert region.get_attribute("aria-atomic") == "true"
    for index, rows in enumerate(screens):
        assert page.wait_for(rows) == rows, f"screen {index}"
        if index < WAITS:
            said = f"Waiting for Enter at pause {index + 1} of {WAITS}."
        else:
            said = "The lesson has ended (exit status 0)."
        assert page.wait_for_status(said) == said
        # The whole screen is there as one announcement, each line once,
        # with the tree's summary, and the status says where the lesson is.
        caption = page.driver.find_element(page.by.CSS_SELECTOR, "#tree figcaption").text
        assert accessible_text(page, "#screen-text") == [row for row in rows if row] + [caption]
        assert accessible_text(page, "#status") == [said]
        if index < WAITS:
            page.type(page.keys.ENTER)
    assert "The class size is 5" in accessible_text(page, "#screen-text")


def test_tab_leaves_the_terminal_and_reaches_every_control_in_order(page):
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    terminal = page.driver.find_element(page.by.ID, "terminal")
    assert page.focused() == "terminal"
    assert terminal.value_of_css_property("outline-style") != "none", "no focus ring"
    page.type(page.keys.TAB)
    assert page.focused() == "continue"
    assert terminal.value_of_css_property("outline-style") == "none"
    page.driver.switch_to.active_element.send_keys(page.keys.SHIFT, page.keys.TAB)
    assert page.focused() == "terminal"
    page.type(page.keys.ESCAPE + page.keys.TAB)
    assert page.focused() == "continue"
    # No Tab reached the program: the screen is as it was, still waiting.
    page.assert_waits(expected_screens(True)[0])

    # From the top of the page, Tab goes through everything in reading order.
    page.driver.execute_script(
        "const top = document.querySelector('h1'); top.tabIndex = -1; top.focus();"
        "top.removeAttribute('tabindex');")
    order = []
    for _ in range(30):
        page.driver.switch_to.active_element.send_keys(page.keys.TAB)
        order.append(page.focused())
        if order[-1] == "roster.h":
            break
    assert order == ["terminal", "continue", "start-again"] + ["BUTTON"] * len(EXPERIMENTS) + [
        "main.cpp", "console_text.cpp", "console_text.h", "roster.cpp", "roster.h"]


def test_on_a_phone_the_lesson_fits_and_taps_on_continue_complete_it(phone_page):
    page = phone_page
    first = expected_screens(True)[0]
    assert page.wait_for(first) == first
    layout = page.driver.execute_script(
        "const box = (id) => document.getElementById(id).getBoundingClientRect();"
        "return {page: document.documentElement.scrollWidth, screen: window.innerWidth,"
        "  height: window.innerHeight, terminal: box('terminal').right,"
        "  button: box('continue').bottom, columns: document.querySelector('.xterm-rows > div')"
        "  .getBoundingClientRect().width};")
    assert layout["page"] <= layout["screen"] == 360, "the page scrolls sideways"
    assert layout["terminal"] <= layout["screen"], "the terminal goes past the screen"
    assert layout["button"] <= layout["height"], "Continue is below the first screenful"
    # Every row of the lesson is shown whole, on one row: run it by taps.
    for index, rows in enumerate(expected_screens(True)):
        assert page.wait_for(rows) == rows, f"screen {index}"
        if index < WAITS:
            page.wait_for_status(f"pause {index + 1} of")
            tap(page, "continue")
            # A tap leaves the focus on the button: no keyboard pops up.
            assert page.focused() == "continue"
    assert page.wait_for_status("ended") == "The lesson has ended (exit status 0)."


def test_a_slow_network_shows_how_far_the_load_is_and_asks_for_enter_only_when_waiting(
        browser, page_url):
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 400,
        "downloadThroughput": 250_000, "uploadThroughput": 50_000})
    try:
        browser.get(page_url)
        page = Page(browser)
        first = expected_screens(True)[0]
        seen = []
        deadline = time.monotonic() + 3 * PATIENCE
        while time.monotonic() < deadline:
            status, rows = browser.execute_script(
                "return [document.getElementById('status').textContent,"
                " Array.from(document.querySelectorAll('.xterm-rows > div'),"
                "   (row) => row.textContent.replace(/\\u00a0/g, ' ').trimEnd())];")
            while rows and not rows[-1]:
                rows.pop()
            seen.append(status)
            if "Enter" in status:
                assert rows == first, "asked for Enter before the lesson was there"
                break
            time.sleep(0.02)
    finally:
        browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    assert seen[-1] == f"Waiting for Enter at pause 1 of {WAITS}."
    loading = [status for status in seen if status.startswith("Loading the lesson…")]
    assert any(status.endswith("%") for status in loading), seen


FAILED_LOADS = {
    "the .wasm missing": ("/map-lesson.wasm", "",
                          "The lesson could not be loaded: the server did not send "
                          "map-lesson.wasm (HTTP 404)."),
    "no WebAssembly": (None, "delete window.WebAssembly;",
                       "The lesson could not be loaded: this browser does not run WebAssembly."),
}


@pytest.mark.parametrize("missing, script, said", FAILED_LOADS.values(), ids=FAILED_LOADS.keys())
def test_a_failed_load_says_so_in_plain_words_and_can_be_tried_again(
        browser, page_url, missing, script, said):
    if missing:
        QuietHandler.missing.add(missing)
    # The file must be asked for again, not taken from the cache.
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    added = None
    if script:
        added = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                        {"source": script})
    try:
        browser.get(page_url)
        page = Page(browser)
        assert page.wait_for_status("could not be loaded")[:len(said) - 1] == said[:-1]
        assert page.status().startswith(said[:-1])
        time.sleep(QUIET)
        assert page.rows() == [], "the terminal shows the runtime's messages"
        assert "Abort" not in page.driver.find_element(page.by.TAG_NAME, "main").text
    finally:
        QuietHandler.missing.clear()
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
        if added:
            browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": added["identifier"]})
    if missing:
        # The way to try again: the file is back, and Start again loads it.
        page.start_again()
        first = expected_screens(True)[0]
        assert page.wait_for(first) == first
        assert page.wait_for_status("pause 1") == f"Waiting for Enter at pause 1 of {WAITS}."
    browser.get_log("browser")


def test_without_javascript_the_page_says_so_and_shows_the_source(browser, page_url):
    browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    try:
        browser.get(page_url)
        text = browser.find_element("tag name", "main").text
    finally:
        browser.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
    assert "needs JavaScript" in text
    assert 'roster["Milo Ferris"] = \'B\';' in text


# The map made visible: the real red-black tree at every pause, read from the
# running module, and the lines of main.cpp that ran.

TREES_FILE = Path(__file__).parents[1] / "lesson_trees.txt"


def expected_trees():
    """The table of trees shared with the native test: one sorted list of
    node lines for each pause and for the end."""
    trees, section = {}, None
    for line in TREES_FILE.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            section = line.strip("[]")
            trees[section] = []
        else:
            trees[section].append(line)
    return [sorted(trees[name]) for name in ("pause 1", "pause 2", "pause 3", "pause 4", "end")]


def drawn_tree(page):
    nodes = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#tree svg g.node'), (g) => ["
        " g.dataset.key, g.dataset.grade, g.dataset.color, g.dataset.parent, g.dataset.side]);")
    return sorted(" | ".join(node).replace("|  |", "| |") for node in nodes)


def ran_lines(page, file="main.cpp"):
    return page.driver.execute_script(
        "return Array.from(document.querySelectorAll("
        " `#source [data-file=\"${arguments[0]}\"] .line.ran`), (line) => line.textContent.trim());",
        file)


def test_the_tree_drawn_at_each_pause_is_the_maps_own(page):
    trees = expected_trees()
    for index, rows in enumerate(expected_screens(True)):
        assert page.wait_for(rows) == rows, f"screen {index}"
        said = (f"Waiting for Enter at pause {index + 1} of {WAITS}." if index < WAITS
                else "The lesson has ended (exit status 0).")
        assert page.wait_for_status(said) == said
        assert drawn_tree(page) == trees[index], f"the tree at screen {index}"
        caption = page.driver.find_element(page.by.CSS_SELECTOR, "#tree figcaption").text
        if index == 1:
            assert caption == "6 entries, height 4: finding any name compares at most 4 names."
            ran = ran_lines(page)
            assert "roster[\"Dario Venn\"] = 'D';" in ran and "displayRoster();" in ran
            assert len([line for line in ran if line.startswith("roster[")]) == 6
            assert not any("erase" in line for line in ran)
            # The listing that ran is marked where it is defined.
            assert "for (auto [name, grade] : roster) {" in ran_lines(page, "roster.cpp")
            # The text form names every node, its grade and its colour.
            told = page.driver.find_element(page.by.CSS_SELECTOR, "#tree ul").get_attribute(
                "textContent")
            for line in trees[index]:
                key, grade, color = line.split(" | ")[:3]
                assert f"{key}, grade {grade}, {color}" in told
            assert "red" in told and "black" in told
        if index == 3:
            assert caption.endswith("Milo Ferris was erased: Tessa Quill, the next name in "
                                    "order, took its place.")
            ran = ran_lines(page)
            assert 'roster.erase("Milo Ferris");' in ran and "displayRoster();" not in ran
            assert ran_lines(page, "roster.cpp") == []
        if index < WAITS:
            page.type(page.keys.ENTER)
    assert any(line.startswith("return 0;") for line in ran_lines(page))


# Every experiment of docs/experiments.md, run on the page from the module
# the build made of its changed copy of src/.

PROMPT = re.compile(r"Press any key[^\n]*\n\n*")


def screen_after(output, stderr="", waiting=False):
    """What the page's terminal shows once the program has written output
    (and stderr): the screen starts at the last listing (each one clears it
    first), and each wait that has been answered echoes the Enter typed
    there, one more line end after its prompt and the empty lines that
    follow; when waiting, the last prompt is still unanswered."""
    lines = output.split("\n")
    listings = [index for index, line in enumerate(lines)
                if "---->>" in line and (index == 0 or "---->>" not in lines[index - 1])]
    tail = "\n".join(lines[listings[-1]:]) if listings else output
    tail = PROMPT.sub(lambda prompt: prompt.group(0) + "\n", tail)
    if waiting:
        tail = tail[:-1]
    rows = (tail + stderr).split("\n")
    while rows and not rows[-1]:
        rows.pop()
    return rows


@pytest.mark.parametrize("experiment", EXPERIMENTS, ids=[e.title for e in EXPERIMENTS])
def test_each_experiment_runs_on_the_page_as_a_native_build_does(page, experiment):
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    deadline = time.monotonic() + PATIENCE
    named = experiment.title.replace("`", "")
    while time.monotonic() < deadline:
        buttons = [button for button in page.driver.find_elements(
            page.by.CSS_SELECTOR, "#experiment-list button") if button.text == named]
        if buttons:
            break
        time.sleep(0.05)
    assert len(buttons) == 1, f"no control named {named!r}"
    buttons[0].click()
    assert page.driver.find_element(page.by.ID, "experiment-title").text == named
    assert page.driver.find_element(page.by.CSS_SELECTOR, "#experiment .after").get_attribute(
        "textContent") == experiment.after

    # At each pause the screen is the output so far; then Enter, until the
    # lesson ends.
    output = experiment.expected_output(whole_lesson().decode("ascii"))
    pauses = [prompt.end() for prompt in PROMPT.finditer(output)]
    pause = 1
    while "ended" not in page.wait_for_status(f"pause {pause} of", "ended"):
        assert page.status().startswith(f"Waiting for Enter at pause {pause} of"), page.status()
        rows = screen_after(output[:pauses[pause - 1]], waiting=True)
        assert page.wait_for(rows) == rows, f"pause {pause}"
        page.type(page.keys.ENTER)
        pause += 1
    assert page.status() == f"The lesson has ended (exit status {experiment.status})."
    rows = screen_after(output, experiment.stderr["libc++"])
    assert page.wait_for(rows) == rows
    # The source shown is the changed one, its changed lines marked.
    changed = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#source .line.changed'),"
        " (line) => line.textContent).join('');")
    assert changed == experiment.after

    page.driver.find_element(page.by.ID, "back-to-lesson").click()
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert page.wait_for_status("pause 1 of") == f"Waiting for Enter at pause 1 of {WAITS}."
    assert not page.driver.find_elements(page.by.CSS_SELECTOR, "#source .line.changed")
