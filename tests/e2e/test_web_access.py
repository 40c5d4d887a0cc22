"""The page for every learner: a screen reader, the keyboard alone, a phone,
a slow or a failed load, and no JavaScript; in headless Chromium, through
its DevTools protocol."""

import time
from pathlib import Path

import pytest

from browsers import PATIENCE, Page, QUIET, QuietHandler, console_written, first_visit
from lesson import WAITS, expected_screens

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


def loaded_at(browser, page_url, device, metrics):
    """The page loaded at a size; once the test is done, its console is empty."""
    device(metrics)
    browser.get(page_url)
    browser.get_log("browser")
    yield Page(browser)
    assert console_written(browser) == [], "the page wrote to the browser's console"


@pytest.fixture
def phone_page(browser, page_url, device):
    yield from loaded_at(browser, page_url, device, PHONE)


@pytest.fixture
def desktop_page(browser, page_url, device):
    yield from loaded_at(browser, page_url, device, DESKTOP)


def tap(page, element_id, element=None):
    """A finger's tap on the middle of the element (by id, or as found), as
    a phone sends it."""
    box = page.driver.execute_script(
        "const r = (arguments[1] || document.getElementById(arguments[0]))"
        "  .getBoundingClientRect();"
        "return [r.x + r.width / 2, r.y + r.height / 2];", element_id, element)
    tap_at(page, box[0], box[1])


def tap_at(page, x, y):
    """A finger's tap at a point of the window."""
    point = {"x": x, "y": y}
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
def test_axe_finds_nothing_at_the_first_screen_at_the_end_and_in_an_experiment(
        browser, page_url, device, metrics, request):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    assert page.wait_for_status("pause 1 of") == f"Waiting for a key at pause 1 of {WAITS}."
    assert axe_violations(page, request) == []
    page.run_to_the_end(lambda: tap(page, "continue"))
    assert axe_violations(page, request) == []
    # An experiment chosen: its explanation, its lines and its source shown.
    page.driver.execute_script("document.querySelector('#experiment-list button').click();")
    assert page.wait_for_status("pause 1 of").startswith("Waiting for a key at pause 1 of")
    assert page.driver.find_element(page.by.ID, "experiment").is_displayed()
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
            said = f"Waiting for a key at pause {index + 1} of {WAITS}."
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
    experiments = len(page.driver.find_elements(page.by.CSS_SELECTOR, "#experiment-list button"))
    assert experiments > 0
    # "How were these six added?" is not offered over the first pause's empty map.
    assert order == ["terminal", "continue", "start-again", "A", "ran-lines"] + \
        ["BUTTON"] * experiments + ["SUMMARY", "SUMMARY", "SUMMARY", "main.cpp", "console_text.cpp",
                                    "console_text.h", "roster.cpp", "roster.h"]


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
            # A tap leaves the focus on the button: no keyboard pops up. The
            # last one ends the lesson, and Continue hands it to Start again.
            assert page.focused() in (("continue",) if index < WAITS - 1
                                      else ("continue", "start-again"))
    assert page.wait_for_status("ended") == "The lesson has ended (exit status 0)."


def in_window(page, element_id):
    """Whether the element is wholly inside the window."""
    return page.driver.execute_script(
        "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight"
        "  && r.right <= window.innerWidth;", element_id)


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_a_chosen_experiment_runs_in_view_and_takes_the_keys(browser, page_url, device, metrics):
    device(metrics)
    browser.get(page_url)
    browser.get_log("browser")
    page = Page(browser)
    assert page.wait_for_status("pause 1 of") == f"Waiting for a key at pause 1 of {WAITS}."
    # Experiment 8 is near the end of the list, far below the terminal.
    title = next(button.text for button in page.experiment_buttons()
                 if button.text.startswith("8. "))

    def choose(button):
        page.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", button)
        assert not in_window(page, "terminal")
        if metrics["mobile"]:
            tap(page, None, button)
        else:
            button.click()
    page.choose_experiment(title, choose)
    assert page.wait_for_status("pause 1 of").startswith("Waiting for a key at pause 1 of")
    for element_id in ("terminal", "continue", "status"):
        assert in_window(page, element_id), f"#{element_id} is out of the window"
    if metrics["mobile"]:
        # No keyboard pops up; a tap on Continue goes on.
        assert page.focused() != "terminal"
        tap(page, "continue")
    else:
        # The keys go to the terminal, as they come, without a click there.
        assert page.focused() == "terminal"
        page.driver.switch_to.active_element.send_keys(page.keys.ENTER)
    assert page.wait_for_status("pause 2 of").startswith("Waiting for a key at pause 2 of")
    assert console_written(browser) == []


def test_a_slow_network_shows_how_far_the_load_is_and_asks_for_a_key_only_when_waiting(
        browser, page_url):
    first_visit(browser, page_url)
    browser.execute_cdp_cmd("Network.enable", {})
    browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
    browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": False, "latency": 400,
        "downloadThroughput": 250_000, "uploadThroughput": 50_000})
    try:
        browser.get(page_url)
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
            if "Waiting" in status:
                assert rows == first, "asked for a key before the lesson was there"
                break
            time.sleep(0.02)
    finally:
        browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        browser.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": False})
    assert seen[-1] == f"Waiting for a key at pause 1 of {WAITS}."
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
    first_visit(browser, page_url)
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
        assert page.wait_for_status("pause 1") == f"Waiting for a key at pause 1 of {WAITS}."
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


# The tree's names as the learner sees them: their boxes on the screen.
TREE_LAYOUT = (
    "const figure = document.querySelector(arguments[0]);"
    "const scroller = figure.querySelector('.tree-scroll');"
    "const names = Array.from(figure.querySelectorAll('g.node text:not(.detail):not(.order)'),"
    "  (text) => text.getBoundingClientRect().height);"
    "return {names, page: document.documentElement.scrollWidth, screen: window.innerWidth,"
    "  scrolls: scroller.scrollWidth > scroller.clientWidth, focusable: scroller.tabIndex === 0,"
    "  named: scroller.getAttribute('aria-label') || ''};")


def assert_readable_and_not_sideways(page, selector):
    layout = page.driver.execute_script(TREE_LAYOUT, selector)
    assert layout["names"], f"no tree drawn in {selector}"
    assert min(layout["names"]) >= 12, f"names drawn {min(layout['names'])} px high"
    assert layout["page"] <= layout["screen"], "the page scrolls sideways"
    # A tree wider than its figure scrolls there, and the keyboard can scroll it.
    if layout["scrolls"]:
        assert layout["focusable"] and layout["named"]
    return layout


ROOT_IN_VIEW = (
    "const scroller = document.querySelector(arguments[0] + ' .tree-scroll');"
    "const root = scroller.querySelector('g.node[data-side=\"root\"]');"
    "if (!root) return null;"
    "const box = root.getBoundingClientRect();"
    "const shown = scroller.getBoundingClientRect();"
    "return box.left >= shown.left && box.right <= shown.right;")


def test_on_a_phone_the_lessons_tree_is_readable_and_scrolls_inside_its_figure(phone_page):
    page = phone_page
    roots_in_view = []

    def press():
        roots_in_view.append(page.driver.execute_script(ROOT_IN_VIEW, "#tree"))
        tap(page, "continue")

    page.run_to_the_end(press, None)
    layout = assert_readable_and_not_sideways(page, "#tree")
    assert layout["scrolls"], "six names at 12 px or more do not fit in 360 px"
    # And it says so, over the tree, where it is seen.
    said = page.driver.execute_script(
        "return getComputedStyle(document.querySelector('#tree .tree-scroll'), '::before')"
        ".content;")
    assert "scroll the tree sideways" in said, said
    # The first listing's tree, whose root (Milo Ferris) lies to the right, is
    # shown scrolled to it, where every search starts.
    assert roots_in_view[:2] == [None, True]


def open_explorer(page):
    page.driver.execute_script("document.getElementById('explore').open = true;")
    deadline = time.monotonic() + PATIENCE
    while not page.driver.find_elements(page.by.CSS_SELECTOR, "#explore-tree g.node") and \
            time.monotonic() < deadline:
        time.sleep(0.05)


def steps_shown(page):
    return page.driver.find_element(page.by.ID, "explore-step").text


def test_on_a_phone_taps_on_the_examples_and_run_drive_the_explorer(phone_page):
    page = phone_page
    assert page.wait_for_status("pause 1 of")
    tap_summary = page.driver.execute_script(
        "document.querySelector('#explore summary').scrollIntoView(); return true;")
    assert tap_summary
    page.driver.execute_script("document.querySelector('#explore summary').id = 'explore-open';")
    tap(page, "explore-open")
    open_explorer(page)
    examples = page.driver.find_elements(page.by.CSS_SELECTOR, "#explore-examples button")
    for number, text in enumerate(['roster["Ada Lind"] = \'A\';', 'roster.find("Kwame Ito");',
                                   'roster.erase("Milo Ferris");'], start=1):
        # The examples fold into one line: a tap opens them, a choice folds them again.
        page.driver.execute_script(
            "document.getElementById('explore-examples-heading').scrollIntoView({block: 'center'});")
        tap(page, "explore-examples-heading")
        button = next(b for b in examples if b.text == text)
        page.driver.execute_script("arguments[0].id = 'explore-example';"
                                   "arguments[0].scrollIntoView({block: 'center'});", button)
        tap(page, "explore-example")
        page.driver.execute_script("arguments[0].removeAttribute('id');", button)
        assert page.driver.find_element(page.by.ID, "explore-input").get_attribute("value") == text
        assert not page.driver.execute_script(
            "return document.querySelector('.explore-examples').open;")
        page.driver.execute_script(
            "document.getElementById('explore-run').scrollIntoView({block: 'center'});")
        tap(page, "explore-run")
        deadline = time.monotonic() + PATIENCE
        while not steps_shown(page).startswith(f"Step {number} of {number}") and \
                time.monotonic() < deadline:
            time.sleep(0.05)
        assert steps_shown(page) == f"Step {number} of {number}: {text}"
    assert_readable_and_not_sideways(page, "#explore-tree")
    # Every place to tap in the explorer, its player's included, is a
    # finger's width each way.
    sizes = page.driver.execute_script(
        "return Array.from(document.querySelectorAll("
        "  '#explore button, #explore select, #explore input, #explore summary'),"
        " (e) => { const r = e.getBoundingClientRect();"
        "   return [e.id || e.textContent, r.width, r.height]; })"
        ".filter(([, w, h]) => w * h > 0);")
    assert any(name == "explore-move-speed" for name, _, _ in sizes), sizes
    assert [size for size in sizes if size[1] < 44 or size[2] < 44] == []


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_axe_finds_nothing_with_the_explorer_open_and_a_tree_drawn(
        browser, page_url, device, metrics, request):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    assert page.wait_for_status("pause 1 of")
    open_explorer(page)
    field = page.driver.find_element(page.by.ID, "explore-input")
    field.send_keys('roster.find("Kwame Ito");' + page.keys.ENTER)
    deadline = time.monotonic() + PATIENCE
    while not steps_shown(page).startswith("Step 1 of 1") and time.monotonic() < deadline:
        time.sleep(0.05)
    assert page.driver.find_elements(page.by.CSS_SELECTOR, "#explore-tree g.node[data-compared]")
    # A refused line, written in the terminal's red.
    field.send_keys("roster.frobnicate();" + page.keys.ENTER)
    while not steps_shown(page).startswith("Step 2 of 2") and time.monotonic() < deadline:
        time.sleep(0.05)
    assert "refused" in page.driver.find_element(page.by.ID, "explore-status").text
    assert axe_violations(page, request) == []


# Each layout shift of the page, as Chromium reports it, from its first paint.
WATCH_SHIFTS = """
window.shifts = [];
new PerformanceObserver((list) => window.shifts.push(...list.getEntries().map((entry) =>
  ({ value: entry.value, moved: entry.sources.map((source) => source.node && source.node.nodeName) }))))
  .observe({ type: 'layout-shift', buffered: true });
"""


# Sizes where the tree is beside the terminal, below the lines that ran (the
# two columns do not fit), and right under the terminal; Lighthouse's phone.
@pytest.mark.parametrize("metrics", [DESKTOP, dict(DESKTOP, width=800, height=600), PHONE,
                                     dict(PHONE, width=412, height=823)],
                         ids=["1280x800", "800x600", "phone 360x800", "phone 412x823"])
def test_the_page_does_not_jump_as_the_lesson_starts(browser, page_url, device, metrics):
    device(metrics)
    watch = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                    {"source": WATCH_SHIFTS})["identifier"]
    try:
        browser.get(page_url)
        page = Page(browser)
        page.wait_for_status("pause 1 of")
        time.sleep(0.5)
        shifts = browser.execute_script("return window.shifts;")
    finally:
        browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": watch})
    # The status's progress, the first pause's caption and the empty tree
    # take the room kept for them, and the introduction says where the tree
    # is from the first paint: what moves is the little under the lines that
    # ran, which the first pause fills.
    assert sum(shift["value"] for shift in shifts) < 0.025, shifts


# A terminal's text as drawn: its font size, and for each piece of text it
# shows, its contrast with the terminal's black, a dim or translucent colour
# blended onto that black as the browser paints it.
TERMINAL_TEXT = """
const box = document.querySelector(arguments[0]);
const rows = box.querySelector('.xterm-rows');
if (rows === null) return null;
const numbers = (colour) => colour.match(/[\\d.]+/g).map(Number);
const luminance = (rgb) => {
  const [r, g, b] = rgb.map((v) => (v / 255 <= 0.04045 ? v / 255 / 12.92
                                                        : ((v / 255 + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const back = numbers(getComputedStyle(box).backgroundColor).slice(0, 3);
const cells = Array.from(rows.querySelectorAll('span, div'))
  .filter((cell) => cell.childElementCount === 0 && cell.textContent.trim() !== '');
return {
  font: parseFloat(getComputedStyle(rows).fontSize),
  texts: cells.map((cell) => {
    const style = getComputedStyle(cell);
    const [r, g, b, a = 1] = numbers(style.color);
    const alpha = a * Number(style.opacity);
    const fore = [r, g, b].map((v, i) => v * alpha + back[i] * (1 - alpha));
    const [light, dark] = [luminance(fore), luminance(back)].sort((x, y) => y - x);
    return [cell.textContent, (light + 0.05) / (dark + 0.05)];
  }),
};
"""

TERMINAL_SIZES = [DESKTOP, dict(DESKTOP, width=800, height=600),
                  dict(PHONE, width=412, height=823), PHONE]


def terminal_text(page, selector, holding=""):
    """The terminal's text once it shows some, and a piece holding the text
    given (the terminal draws what it is written a frame later), as
    TERMINAL_TEXT gives it."""
    def drawn(shown):
        return shown and any(holding in text for text, _ in shown["texts"])

    deadline = time.monotonic() + PATIENCE
    shown = page.driver.execute_script(TERMINAL_TEXT, selector)
    while not drawn(shown) and time.monotonic() < deadline:
        time.sleep(0.05)
        shown = page.driver.execute_script(TERMINAL_TEXT, selector)
    assert drawn(shown), f"{selector} shows no text holding {holding!r}"
    return shown


@pytest.mark.parametrize("metrics", TERMINAL_SIZES,
                         ids=["1280x800", "800x600", "phone 412x823", "phone 360x800"])
def test_every_terminals_text_is_at_least_12_px_and_4_5_to_1(browser, page_url, device, metrics):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    assert page.wait_for_status("pause 1 of")
    looks = {"the lesson's": terminal_text(page, "#terminal")}
    # The explorer's: an answer, the dimmed prompt before each statement,
    # and a refusal in red.
    open_explorer(page)
    field = page.driver.find_element(page.by.ID, "explore-input")
    deadline = time.monotonic() + PATIENCE
    for number, line in enumerate(['roster.find("Kwame Ito");', "roster.frobnicate();"], 1):
        field.send_keys(line + page.keys.ENTER)
        while not steps_shown(page).startswith(f"Step {number} of {number}") and \
                time.monotonic() < deadline:
            time.sleep(0.05)
    assert "refused" in page.driver.find_element(page.by.ID, "explore-status").text
    looks["the explorer's"] = terminal_text(page, "#explore-terminal", "frobnicate")
    # Check yourself's, which shows the question's session once it is answered.
    browser.get("about:blank")
    browser.get(f"{page_url}#check=5")
    deadline = time.monotonic() + PATIENCE
    while not page.driver.find_elements(page.by.CSS_SELECTOR, "#check-choices button") and \
            time.monotonic() < deadline:
        time.sleep(0.05)
    page.driver.execute_script("document.querySelector('#check-choices button').click();")
    looks["Check yourself's"] = terminal_text(page, "#check-terminal")
    for which, look in looks.items():
        assert look["font"] >= 12, f"{which} terminal's text is {look['font']} px"
        faint = [(text, round(ratio, 2)) for text, ratio in look["texts"] if ratio < 4.5]
        assert faint == [], f"{which} terminal's text under 4.5:1"
    # The refusal's red and the prompt's dim are among the texts measured.
    assert any("frobnicate" in text for text, _ in looks["the explorer's"]["texts"])
    assert any(text.strip() == "roster>" for text, _ in looks["the explorer's"]["texts"])


def test_on_a_phone_narrower_still_the_lessons_lines_wrap_at_12_px_and_stay_whole(
        browser, page_url, device):
    """At 320 px, 48 columns do not fit at 12 px: the longer lines go on in
    the next row, and each screen is still whole, line by line, in the
    terminal's buffer and in what a screen reader is told."""
    device(dict(PHONE, width=320, height=640))
    browser.get(page_url)
    page = Page(browser)
    screens = expected_screens(True)
    wrapped = 0
    for index, rows in enumerate(screens):
        if index < WAITS:
            said = f"Waiting for a key at pause {index + 1} of {WAITS}."
        else:
            said = "The lesson has ended (exit status 0)."
        assert page.wait_for_status(said) == said
        look = terminal_text(page, "#terminal")
        assert look["font"] >= 12, f"screen {index}: {look['font']} px"
        caption = page.driver.find_element(page.by.CSS_SELECTOR, "#tree figcaption").text
        assert accessible_text(page, "#screen-text") == [row for row in rows if row] + [caption]
        drawn = [row for row in page.rows() if row]
        wrapped = max(wrapped, len(drawn) - len([row for row in rows if row]))
        if index < WAITS:
            page.type(page.keys.ENTER)
    assert wrapped > 0, "no line of the lesson wrapped at 320 px"
