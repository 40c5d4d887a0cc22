"""The page as a learner walks it, in headless Chromium: the focus never
falls to the page, a key continues the lesson wherever the focus is, the
tree is in view on a phone after each key and at each move, the lines that
ran are in view at 1280x800, the explorer's terminal hides no text and cuts
no name, a link never loses a kept session, and an experiment never opened
says offline that it was not saved."""

import shutil
import time
import urllib.parse

import pytest

from browsers import PATIENCE, Page, served
from lesson import WAITS, expected_screens
from test_web_access import (DESKTOP, PHONE, axe_violations, desktop_page,  # noqa: F401
                             device, phone_page, tap)
from test_web_explore import Explorer, calm  # noqa: F401
from test_web_explore_keep import link_to, wait_for_status
from test_web_moves import ABE, ADA, position
from test_web_offline import controlled, titles, wait_until

LONG = 'roster["Maximiliana Featherstonehaugh-Wolfe Amos"] = \'C\';'


def in_window(page, element):
    """Whether the element's box is inside the window, whole."""
    return page.driver.execute_script(
        "const r = arguments[0].getBoundingClientRect();"
        "return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight &&"
        " r.left >= 0 && r.right <= innerWidth;", element)


def node_in_view(page, figure, key):
    """Whether the node is in the window and not scrolled out of its figure."""
    return page.driver.execute_script(
        "const g = Array.from(document.querySelectorAll(arguments[0] + ' g.node'))"
        "  .find((node) => node.dataset.key === arguments[1]);"
        "const r = g.querySelector('rect').getBoundingClientRect();"
        "const s = document.querySelector(arguments[0] + ' svg').parentElement"
        "  .getBoundingClientRect();"
        "return r.top >= 0 && r.bottom <= innerHeight && r.left >= Math.max(0, s.left) - 1 &&"
        " r.right <= Math.min(innerWidth, s.right) + 1;", figure, key)


def uncovered(page, element):
    """Whether the middle of the element is its own, not under another."""
    return page.driver.execute_script(
        "const r = arguments[0].getBoundingClientRect();"
        "const seen = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
        "return seen !== null && arguments[0].contains(seen);", element)


def element(page, element_id):
    return page.driver.find_element(page.by.ID, element_id)


def focused_id(page):
    return page.driver.execute_script("return document.activeElement.id;")


def space_on_focus(page):
    """Space on what has the focus; gives how far the window scrolled."""
    before = page.driver.execute_script("return scrollY;")
    page.driver.switch_to.active_element.send_keys(" ")
    time.sleep(0.3)
    return page.driver.execute_script("return scrollY;") - before


# Each control that disables itself, where it does, and where the focus goes.
SELF_DISABLING = [
    ("explore-move-back", "to move 0", "explore-move-forward"),
    # At the last step the focus goes on to Play, never back.
    ("explore-move-forward", "to the answer", "explore-move-play"),
    ("explore-back", "to step 0", "explore-forward"),
    ("explore-forward", "to the last step", "explore-input"),
]


def test_a_control_that_disables_itself_hands_the_focus_on(page, calm):  # noqa: F811
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    explorer.enter(ADA)
    n = position(page.driver)[1]
    for control, where, successor in SELF_DISABLING:
        # One press short of where the control disables itself.
        if control == "explore-move-back":
            while not element(page, "explore-move-back").get_attribute("disabled"):
                element(page, "explore-move-back").click()
            element(page, "explore-move-forward").click()
        elif control == "explore-move-forward":
            while position(page.driver)[0] < n:
                element(page, "explore-move-forward").click()
        elif control == "explore-back":
            while explorer.step()[0] > 1:
                element(page, "explore-back").click()
        else:
            while explorer.step()[0] < explorer.step()[1] - 1:
                element(page, "explore-forward").click()
        page.driver.execute_script("arguments[0].focus();", element(page, control))
        assert space_on_focus(page) == 0, f"{control} {where}"
        assert element(page, control).get_attribute("disabled"), f"{control} {where}"
        assert focused_id(page) == successor, f"{control} {where}"
        # The next Space presses that button (or types in the field); it does
        # not scroll the page.
        assert space_on_focus(page) == 0, f"{control} {where}: the second Space"


def test_after_a_click_on_continue_a_letter_continues_the_lesson(page):
    screens = expected_screens(True)
    assert page.wait_for(screens[0]) == screens[0]
    page.wait_for_status("pause 1 of")
    element(page, "continue").click()
    assert page.wait_for(screens[1]) == screens[1]
    page.wait_for_status("pause 2 of")
    assert focused_id(page) == "continue"
    page.driver.switch_to.active_element.send_keys("x")
    assert page.wait_for(screens[2]) == screens[2]
    assert page.wait_for_status("pause 3 of") == f"Waiting for a key at pause 3 of {WAITS}."
    # In a text field a letter is typed, and the lesson waits.
    page.driver.execute_script("document.getElementById('explore').open = true;")
    field = element(page, "explore-input")
    field.send_keys("x")
    page.assert_waits(screens[2])


def test_on_a_phone_each_tap_shows_the_tree_with_continue(phone_page):
    page = phone_page
    screens = expected_screens(True)
    assert page.wait_for(screens[0]) == screens[0]
    page.wait_for_status("pause 1 of")
    # The node that each key changed: all six are new at pause 2 (the root
    # stands for them), a grade at pause 3, the heir of the erase at 4.
    changed = {2: None, 3: "Milo Ferris", 4: "Tessa Quill"}
    for pause in range(2, WAITS + 1):
        tap(page, "continue")
        assert page.wait_for(screens[pause - 1]) == screens[pause - 1]
        page.wait_for_status(f"pause {pause} of")
        time.sleep(0.6)  # the nodes glide into place
        assert in_window(page, element(page, "continue")), f"pause {pause}"
        key = changed[pause] or page.driver.execute_script(
            "return document.querySelector('#tree g.node[data-side=\"root\"]').dataset.key;")
        assert node_in_view(page, "#tree", key), f"pause {pause}: {key}"
        # Every level of the tree is in the window.
        assert page.driver.execute_script(
            "const r = document.querySelector('#tree svg').getBoundingClientRect();"
            "return r.top >= 0 && r.bottom <= innerHeight;"), f"pause {pause}"
    assert "Tessa Quill" in page.driver.find_element(page.by.CSS_SELECTOR,
                                                     "#tree figcaption").text


def test_on_a_phone_the_node_of_each_move_is_in_view_and_the_field_a_tap_away(phone_page, calm):  # noqa: F811,E501
    page = phone_page
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    explorer.enter(ADA)
    n = position(page.driver)[1]
    element(page, "explore-move-back").click()
    while position(page.driver)[0] > 0:
        element(page, "explore-move-back").click()
    for j in range(1, n + 1):
        # Pressed where it is: the window may have scrolled to the node since.
        element(page, "explore-move-forward").click()
        assert position(page.driver)[0] == j
        key = page.driver.execute_script(
            "return document.querySelector('#explore-tree g.node.current').dataset.key;")
        assert node_in_view(page, "#explore-tree", key), f"move {j}: {key}"
    # After a statement, the field is one tap away.
    explorer.enter(ABE.replace("Abe Zed", "Abe Zee"))
    assert in_window(page, element(page, "explore-to-field"))
    tap(page, "explore-to-field")
    assert focused_id(page) == "explore-input"
    assert in_window(page, element(page, "explore-input"))


def test_at_1280x800_every_line_that_ran_is_in_view_whole(desktop_page):  # noqa: F811
    page = desktop_page
    screens = expected_screens(True)
    for index in range(1, WAITS + 1):
        assert page.wait_for(screens[index - 1]) == screens[index - 1]
        page.wait_for_status(f"pause {index} of")
        page.type(page.keys.ENTER)
        page.wait_for_status(f"pause {index + 1} of" if index < WAITS else "ended")
        time.sleep(0.3)
        box = element(page, "ran-lines")
        lines = page.driver.find_elements(page.by.CSS_SELECTOR, "#ran-lines .line")
        assert 0 < len(lines) <= 15
        assert page.driver.execute_script(
            "const box = arguments[0];"
            "return box.scrollHeight <= box.clientHeight && box.scrollWidth <= box.clientWidth;",
            box), f"after pause {index}: the lines scroll"
        assert all(in_window(page, line) for line in lines), f"after pause {index}"
        assert in_window(page, element(page, "terminal")), f"after pause {index}"
    # The legends say what the bold and the marks mean.
    legend = page.driver.find_element(page.by.CSS_SELECTOR, ".source-legend").text
    assert "Bold" in legend and "ran since the last pause" in legend and "changed" in legend
    assert "Bold" in page.driver.find_element(page.by.CSS_SELECTOR, ".ran-excerpt .legend").text
    # A comment is never bold, halfway or whole: it is no map operation.
    bold_comments = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#source .line.map'),"
        " (line) => line.textContent.trim()).filter((text) => text.startsWith('//'));")
    assert bold_comments == []


def explorer_rows(page):
    return [row.replace("\u00a0", " ").rstrip() for row in page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-terminal .xterm-rows > div'),"
        " (row) => row.textContent);")]


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_the_terminal_hides_no_text_and_cuts_no_name(browser, page_url, device,  # noqa: F811
                                                     metrics):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    explorer = Explorer(page)
    explorer.open()
    for statement in ['roster.find("Kwame Ito");'] + ["roster.size();"] * 6 + [LONG]:
        explorer.enter(statement)
    # The text ends before the scrollbar that its history brings.
    text, viewport = browser.execute_script(
        "const t = document.querySelector('#explore-terminal .xterm-screen')"
        "  .getBoundingClientRect();"
        "const v = document.querySelector('#explore-terminal .xterm-viewport');"
        "const r = v.getBoundingClientRect();"
        "return [t.right, r.right - (v.offsetWidth - v.clientWidth)];")
    assert text <= viewport + 0.5
    # Its history, as text, one Tab stop in the explorer: row for row what
    # the terminal shows.
    transcript = element(page, "explore-transcript")
    assert transcript.get_attribute("tabindex") == "0"
    said = browser.execute_script("return arguments[0].textContent;", transcript).split("\n")
    assert said.count("roster> roster.size();") == 6
    rows = explorer_rows(page)
    shown = [row for row in rows if row]
    assert shown == [line.rstrip() for line in said if line][-len(shown):]
    # Broken between words: the name whole on one row, the literal on one.
    echo = said[said.index(next(line for line in said if line.startswith("roster>") and
                                "Maxi" in line + said[said.index(line) + 1])):]
    assert any('"Maximiliana Featherstonehaugh-Wolfe Amos"' in line for line in echo[:2]), said
    assert any("'C';" in line for line in echo[:3]), said
    if metrics is PHONE:
        assert echo[1].startswith("  "), "the long statement wraps on a phone"


def test_the_line_breaks_fall_between_words(page):
    """The wrapping shared by the explorer and Check yourself, on the lines
    that broke inside a name or a literal."""
    explorer = Explorer(page)
    explorer.open()
    broken = page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "import('./explore-run.js').then((m) => done(["
        "  m.wrapped('moves: recolor \"Tessa Quill\" red; rotate left at \"Hanne Solberg\"', 30),"
        "  m.wrapped(\"roster> roster[\\\"Ada Ash\\\"] = ' ';\", 26),"
        "  m.wrapped('one\\n' + 'two words here', 8),"
        "  m.wrapped(arguments[0], 48)]));", "roster> " + LONG)
    assert broken[0].split("\n") == ['moves: recolor "Tessa Quill"', '  red; rotate left at',
                                     '  "Hanne Solberg"']
    assert broken[1].split("\n") == ["roster> roster[\"Ada Ash\"]", "  = ' ';"]
    assert broken[2].split("\n") == ["one", "two", "  words", "  here"]
    # A word longer than the row breaks before its name, which stays whole.
    assert broken[3].split("\n") == [
        "roster> roster[", '  "Maximiliana Featherstonehaugh-Wolfe Amos"] =', "  'C';"]


KEPT = ['roster["Ada Ash"] = \'A\';', 'roster.find("Kwame Ito");', "roster.size();",
        'roster.erase("Bea Okon");', 'roster.count("Zed");']


def test_a_link_over_a_kept_session_keeps_it_one_button_away(page, page_url):
    explorer = Explorer(page)
    explorer.open()
    for statement in KEPT:
        explorer.enter(statement)
    # An empty link, and one with a broken escape anywhere, change nothing.
    for fragment, said in (("", "holds no statement"),
                           (urllib.parse.quote("roster.size();") + "%25", "a broken escape"),
                           ("roster.size()%3", "a broken escape")):
        page.driver.get("about:blank")
        page.driver.get(page_url + "#explore=" + fragment)
        wait_for_status(explorer, said)
        wait_for_status(explorer, "kept from the last visit (5 statements)")
        assert explorer.step() == (5, 5), fragment
        assert not element(page, "explore-bring-back").is_displayed()
    # A link with statements runs them, and keeps the session it replaced.
    page.driver.get("about:blank")
    page.driver.get(link_to(page_url, ["roster.size();"]))
    wait_for_status(explorer, "The link's 1 statement ran")
    assert "earlier session (5 statements) is kept" in explorer.status()
    assert explorer.step() == (1, 1)
    # It lands with the field and its status in the window, and the focus
    # in the field: a letter typed there is typed, and the lesson waits.
    assert in_window(page, element(page, "explore-input"))
    assert in_window(page, element(page, "explore-status"))
    assert focused_id(page) == "explore-input"
    waiting = page.status()
    page.driver.switch_to.active_element.send_keys("x")
    assert element(page, "explore-input").get_attribute("value") == "x"
    page.assert_waits(page.rows())
    assert page.status() == waiting
    element(page, "explore-input").clear()
    button = element(page, "explore-bring-back")
    assert button.is_displayed() and "5 statements" in button.text
    button.click()
    wait_for_status(explorer, "Your session of 5 statements is back")
    assert explorer.step() == (5, 5)
    # The two change places: the link's session is one button away in turn.
    assert "1 statement)" in element(page, "explore-bring-back").text
    # A reload lands with the field and its status in the window, the focus
    # in the field.
    page.driver.refresh()
    wait_for_status(explorer, "kept from the last visit (5 statements)")
    assert in_window(page, element(page, "explore-input"))
    assert in_window(page, element(page, "explore-status"))
    assert focused_id(page) == "explore-input"


def test_enter_on_next_step_keeps_the_focus_in_view_and_never_ends_on_previous(  # noqa: F811
        browser, page_url, device, calm):
    for metrics in (DESKTOP, dict(DESKTOP, width=800, height=600)):
        device(metrics)
        browser.get(page_url)
        page = Page(browser)
        explorer = Explorer(page)
        explorer.open()
        explorer.enter(ABE)
        explorer.enter(ADA)
        while not element(page, "explore-move-back").get_attribute("disabled"):
            element(page, "explore-move-back").click()
        forward = element(page, "explore-move-forward")
        page.driver.execute_script("arguments[0].focus();", forward)
        size = f"{metrics['width']}x{metrics['height']}"
        while True:
            page.driver.switch_to.active_element.send_keys(page.keys.ENTER)
            step = element(page, "explore-move-step").text
            # Measured once the window has followed the step, if it does.
            page.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "requestAnimationFrame(() => requestAnimationFrame(() => done()));")
            focused = page.driver.switch_to.active_element
            assert in_window(page, focused), f"{size}, {step}: {focused.get_attribute('id')}"
            if forward.get_attribute("disabled"):
                break
        assert step.startswith("The answer")
        assert focused_id(page) not in ("explore-move-back", ""), size
        # The next size starts afresh, without this session kept.
        browser.execute_script("localStorage.clear();")


def test_how_were_these_six_added_only_over_the_six_and_without_losing_a_session(page, calm):  # noqa: F811,E501
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    offered = element(page, "tree-how")
    shown = []
    for index in range(WAITS + 1):
        page.wait_for_status(f"pause {index + 1} of" if index < WAITS else "ended")
        time.sleep(0.2)
        shown.append(offered.is_displayed())
        if index == 1:
            offered.click()
            explorer.wait_for_step(7)
            wait_for_status(explorer, "insertions ran again")
            assert "earlier session (1 statement) is kept" in explorer.status()
            statements = [page.driver.find_element(page.by.ID, "explore-step").text]
            while explorer.step()[0] > 1:
                element(page, "explore-back").click()
                statements.append(element(page, "explore-step").text)
            assert all("erase" not in text and "'B';" not in text.split("Milo Ferris")[-1]
                       for text in statements if "Milo Ferris" in text)
            assert element(page, "explore-bring-back").is_displayed()
        if index < WAITS:
            element(page, "continue").click()
    # Over the empty map, the six, the six with a grade changed, five, five.
    assert shown == [False, True, True, False, False]


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_axe_finds_nothing_with_a_session_replaced_and_its_transcript_open(
        browser, page_url, device, metrics, request):  # noqa: F811
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    browser.get(link_to(page_url, [LONG]))
    wait_for_status(explorer, "The link's 1 statement ran")
    browser.execute_script("document.querySelector('.explore-transcript').open = true;")
    assert axe_violations(page, request) == []


def test_a_check_link_over_a_kept_session_lands_on_its_question(page, page_url):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter(ABE)
    page.driver.get("about:blank")
    page.driver.get(page_url + "#check=1234")
    deadline = time.monotonic() + PATIENCE
    choice = None
    while choice is None and time.monotonic() < deadline:
        found = page.driver.find_elements(page.by.CSS_SELECTOR, "#check-choices button")
        choice = found[0] if found else None
        time.sleep(0.1)
    assert choice is not None
    time.sleep(1)
    assert in_window(page, element(page, "check-ask"))
    assert in_window(page, choice)
    # The kept session waits for the explorer, kept.
    assert page.driver.execute_script(
        "return JSON.parse(localStorage.getItem('map-lesson-explore')).length;") == 1


def test_offline_an_experiment_never_opened_says_it_was_not_saved(browser, request, tmp_path):
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    page = Page(browser)
    with served(web) as url:
        browser.get(url)
        page.wait_for_status("pause 1 of")
        controlled(page)
        first = titles(page)[0]
        page.choose_experiment(first)
        page.wait_for_status("pause 1 of")
        wait_until(page, "caches.match('experiments/1/map-lesson.wasm').then((r) => done(!!r));")
    browser.get_log("browser")
    browser.get(url)
    page.choose_experiment(first)
    assert page.wait_for_status("pause 1 of").startswith("Waiting for a key at pause 1 of")
    for title in titles(page)[1:]:
        page.driver.find_element(
            page.by.XPATH, f"//ul[@id='experiment-list']//button[. = '{title}']").click()
        introduction = page.driver.find_element(page.by.CSS_SELECTOR, "#experiment .introduction")
        deadline = time.monotonic() + PATIENCE
        while "could not be loaded" not in introduction.text and time.monotonic() < deadline:
            time.sleep(0.05)
        assert "was not saved for offline use" in introduction.text, title
        # No empty boxes around a dangling "becomes".
        assert not any(part.is_displayed() for part in page.driver.find_elements(
            page.by.CSS_SELECTOR, "#experiment .before, #experiment .becomes, #experiment .after"))
    browser.get_log("browser")


SIZES = [DESKTOP, dict(DESKTOP, width=800, height=600),
         {"width": 412, "height": 823, "deviceScaleFactor": 2, "mobile": True}, PHONE]


@pytest.mark.parametrize("metrics", SIZES, ids=["1280x800", "800x600", "412x823", "360x800"])
def test_at_each_pause_the_prompt_row_continue_and_the_changed_node_are_in_view(
        browser, page_url, device, metrics):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    screens = expected_screens(True)
    # The node that each key changed: all six are new at pause 2 (the root
    # stands for them), a grade at pause 3, the heir of the erase at 4. At
    # pause 1 the map is empty: its drawing stands for the tree.
    changed = {2: None, 3: "Milo Ferris", 4: "Tessa Quill"}
    for pause in range(1, WAITS + 1):
        if pause > 1 and metrics.get("mobile"):
            tap(page, "continue")
        elif pause > 1:
            element(page, "continue").click()
        assert page.wait_for(screens[pause - 1]) == screens[pause - 1]
        page.wait_for_status(f"pause {pause} of")
        # Once the nodes have glided into place, a frame later.
        wait_until(page, "requestAnimationFrame(() => requestAnimationFrame(() => done("
                         "!document.querySelector('#tree svg').classList.contains('moving'))));")
        where = f"pause {pause}"
        prompt = page.driver.execute_script(
            "const rows = Array.from(document.querySelectorAll('#terminal .xterm-rows > div'))"
            "  .filter((row) => row.textContent.trim() !== '');"
            "return rows[rows.length - 1];")
        assert in_window(page, prompt), f"{where}: the prompt row {prompt.text!r}"
        assert in_window(page, element(page, "continue")), where
        if pause == 1:
            # Until the first key the page lays nothing out anew: where the
            # tree stands below the lines that ran, as the introduction says,
            # it is under them; elsewhere the empty tree's drawing is in view.
            below = element(page, "tree-where").text == "below them"
            drawing = page.driver.find_element(page.by.CSS_SELECTOR, "#tree svg")
            assert below or in_window(page, drawing), f"{where}: the empty tree's drawing"
            continue
        key = changed[pause] or page.driver.execute_script(
            "return document.querySelector('#tree g.node[data-side=\"root\"]').dataset.key;")
        assert node_in_view(page, "#tree", key), f"{where}: {key}"


@pytest.mark.parametrize("metrics", SIZES, ids=["1280x800", "800x600", "412x823", "360x800"])
def test_stepping_a_rotation_keeps_the_field_the_sentence_and_the_node_in_view(
        browser, page_url, device, metrics, calm):  # noqa: F811
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    explorer = Explorer(page)
    explorer.open()
    # The second insert rotates the tree at its root.
    explorer.enter('roster["Ada Lind"] = \'A\';')
    explorer.enter('roster["Abe"] = \'C\';')
    assert "rotate" in element(page, "explore-moves").get_attribute("textContent")
    while not element(page, "explore-move-back").get_attribute("disabled"):
        element(page, "explore-move-back").click()
    forward = element(page, "explore-move-forward")
    steps = []
    while True:
        step = element(page, "explore-move-step").text
        steps.append(step)
        # Measured once the window has followed the step, if it does.
        wait_until(page, "requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        # The node of the step: the one compared or moved, at the answer the
        # name inserted.
        key = page.driver.execute_script(
            "return document.querySelector('#explore-tree g.node.current')?.dataset.key"
            " ?? 'Abe';")
        # On a failure, where each stood in the window.
        where = (step, key, page.driver.execute_script(
            "return [innerHeight, ...['explore-form', 'explore-tree-caption',"
            "  'explore-move-forward'].map((id) => {"
            "    const r = document.getElementById(id).getBoundingClientRect();"
            "    return [id, Math.round(r.top), Math.round(r.bottom)]; })];"))
        assert in_window(page, element(page, "explore-input")), where
        caption = element(page, "explore-tree-caption")
        assert in_window(page, caption) and uncovered(page, caption), where
        assert node_in_view(page, "#explore-tree", key), where
        assert uncovered(page, page.driver.execute_script(
            "return Array.from(document.querySelectorAll('#explore-tree g.node'))"
            "  .find((node) => node.dataset.key === arguments[0]);", key)), where
        if forward.get_attribute("disabled"):
            break
        if metrics["mobile"]:
            tap(page, "explore-move-forward")
        else:
            forward.click()
    assert any(step.startswith("Move") for step in steps) and steps[-1].startswith("The answer")
