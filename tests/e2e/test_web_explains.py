"""The page explains what it shows: a legend beside each tree, the lines that
ran next to the terminal, the experiment that runs named there, the captions
of the moments where the screen and the map differ, and the lines that are
not about the map dimmed; in headless Chromium at 1280x800, and a phone."""

import sys
import time
from pathlib import Path

import pytest

from browsers import PATIENCE, Page
from lesson import WAITS, expected_screens
from test_web_access import (DESKTOP, PHONE, desktop_page, device, in_window,  # noqa: F401
                             tap)
from test_web_explore import Explorer

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

MAIN_LINES = (ROOT / "src" / "main.cpp").read_text(encoding="utf-8").splitlines(keepends=True)

IN_WINDOW = (
    "const r = arguments[0].getBoundingClientRect();"
    "return r.height > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= window.innerHeight"
    "  && r.right <= window.innerWidth;")


def shown_whole(page, selector):
    element = page.driver.find_element(page.by.CSS_SELECTOR, selector)
    return page.driver.execute_script(IN_WINDOW, element)


def caption(page, figure="#tree"):
    return page.driver.find_element(page.by.CSS_SELECTOR, f"{figure} figcaption").text


def test_at_each_pause_the_first_line_that_ran_is_in_view_with_the_terminal_and_the_legend(
        desktop_page):
    page = desktop_page
    captions = []
    for index, rows in enumerate(expected_screens(True)):
        assert page.wait_for(rows) == rows, f"screen {index}"
        page.wait_for_status(f"pause {index + 1} of" if index < WAITS else "ended")
        # The excerpt starts with the first line of main marked in the
        # listing, numbered as that line is in src/main.cpp.
        first, shown, text = page.driver.execute_script(
            "const main = Array.from(document.querySelectorAll("
            "  '#source [data-file=\"main.cpp\"] .line'));"
            "const start = main.findIndex((line) => /^int main\\(/.test(line.textContent));"
            "const marked = main.slice(start).find((line) => line.classList.contains('ran'));"
            "const excerpt = document.querySelector('#ran-lines .line');"
            "return [marked.textContent, excerpt && excerpt.dataset.line,"
            "        excerpt && excerpt.textContent];")
        assert text == first, f"screen {index}"
        assert MAIN_LINES[int(shown) - 1] == first, f"screen {index}"
        assert shown_whole(page, "#ran-lines .line"), f"screen {index}: the line that ran"
        assert shown_whole(page, "#terminal"), f"screen {index}: the terminal"
        if index > 0:
            # The whole tree and its legend, beside the terminal.
            assert shown_whole(page, "#tree svg"), f"screen {index}: the tree"
            assert shown_whole(page, "#tree .legend"), f"screen {index}: the legend"
        captions.append(caption(page))
        if index < WAITS:
            page.type(page.keys.ENTER)
    # The moments where the screen and the map differ, and only those.
    assert captions[0].endswith("The students are added only after this key, by the lines "
                                "that run next."), captions[0]
    assert captions[3].endswith('The screen still shows the listing from before the erase: '
                                '"Milo Ferris" is on it, but no longer in the map. The next '
                                'listing shows the map as it is.'), captions[3]
    for index in (1, 2, 4):
        assert "after this key" not in captions[index]
        assert "still shows" not in captions[index]
    # Nothing is left to continue.
    continue_button = page.driver.find_element(page.by.ID, "continue")
    assert not continue_button.is_enabled()
    page.start_again()
    page.wait_for_status("pause 1 of")
    assert continue_button.is_enabled()


LEGEND_WORDS = {
    "#tree": ["black", "red", "dashed", "no red node has a red child", "green ring", "height"],
    "#explore-tree": ["black", "red", "dashed", "no red node has a red child", "green ring",
                      "gold ring and number", "height"],
}


def test_each_tree_has_a_legend_in_words(desktop_page):
    page = desktop_page
    page.driver.execute_script("document.getElementById('explore').open = true;")
    for figure, words in LEGEND_WORDS.items():
        legend = page.driver.find_element(page.by.CSS_SELECTOR, f"{figure} .legend")
        text = legend.get_attribute("textContent").lower()
        for word in words:
            assert word in text, (figure, word)
    # The introduction says where the tree is, as it is laid out.
    assert page.driver.find_element(page.by.ID, "tree-where").text == "beside it"


def test_an_experiment_runs_named_beside_the_terminal_with_its_changed_lines(desktop_page):
    page = desktop_page
    experiment = experiments(ROOT / "docs" / "experiments.md")[3]
    title = experiment.title.replace("`", "")
    assert title.startswith("4. ")
    page.wait_for_status("pause 1 of")

    def choose(button):
        page.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", button)
        assert not in_window(page, "terminal")
        button.click()
    page.choose_experiment(title, choose)
    page.wait_for_status("pause 1 of")
    for selector in ("#running-experiment .before", "#running-experiment .after",
                     "#running-title", "#terminal", "#start-again", "#back-to-lesson"):
        assert shown_whole(page, selector), selector
    running = page.driver.find_element(page.by.ID, "running-experiment")
    assert page.driver.find_element(page.by.ID, "running-title").text == title
    assert running.find_element(page.by.CSS_SELECTOR, ".after").get_attribute(
        "textContent") == experiment.after
    assert running.find_element(page.by.CSS_SELECTOR, ".before").get_attribute(
        "textContent") == experiment.before
    start_again = page.driver.find_element(page.by.ID, "start-again")
    assert start_again.text == "Start experiment 4 again"
    page.driver.find_element(page.by.ID, "back-to-lesson").click()
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert not running.is_displayed()
    assert not page.driver.find_element(page.by.ID, "back-to-lesson").is_displayed()
    assert start_again.text == "Start the lesson again"


def test_the_explorer_explains_a_missed_key_an_erased_name_and_one_entry(page):
    explorer = Explorer(page)
    explorer.open()
    explorer.enter('roster.find("kwame ito");')
    said = caption(page, "#explore-tree")
    assert 'roster.end(): no key matched "kwame ito". Keys compare byte by byte, so case ' \
        'and accents matter. The map holds "Kwame Ito", which differs only in case or ' \
        'accents.' in said
    # An iterator set by find says the same of the same miss.
    explorer.enter('auto it = roster.find("kwame ito");')
    assert 'roster.end(): no key matched "kwame ito". Keys compare byte by byte, so case ' \
        'and accents matter. The map holds "Kwame Ito"' in caption(page, "#explore-tree")
    # A name that is there is found, and nothing is said of a miss.
    explorer.enter('roster.find("Kwame Ito");')
    assert "no key matched" not in caption(page, "#explore-tree")
    explorer.enter('roster.erase("Bea Okon");')
    listed = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-compared li'),"
        " (li) => li.textContent);")
    assert "Bea Okon, erased" in listed
    assert [name for name in listed if name.endswith(", erased")] == ["Bea Okon, erased"]
    explorer.enter("roster.clear();")
    explorer.enter('roster["Ada Lind"] = \'A\';')
    assert caption(page, "#explore-tree").startswith("1 entry, height 1")


def listing_lines(page, file):
    return page.driver.execute_script(
        "return Array.from(document.querySelectorAll(`#source [data-file=\"${arguments[0]}\"]"
        " .line`), (line) => [line.textContent.trim(), line.className, line.dataset.aside || '',"
        " getComputedStyle(line).color]);", file)


def test_the_lines_not_about_the_map_are_dimmed_with_a_note(page):
    main = listing_lines(page, "main.cpp")
    by_text = {text: (classes.split(), note, color) for text, classes, note, color in main}
    for text in ("std::cout.exceptions(std::ios::badbit);", "std::cin.exceptions(std::ios::badbit);",
                 "} catch (const std::ios_base::failure&) {", "return reportFailure(error.what());",
                 "std::cout.flush();", "int reportFailure(const std::string& cause)"):
        assert "aside" in by_text[text][0], text
    for text in ('roster["Tessa Quill"] = \'B\';', 'roster["Milo Ferris"] = \'B\';',
                 'roster.erase("Milo Ferris");', "displayRoster();",
                 'printMessage("Learning about Maps");'):
        assert "aside" not in by_text[text][0], text
    for text in ('roster["Tessa Quill"] = \'B\';', 'roster.erase("Milo Ferris");'):
        assert "map" in by_text[text][0], text
    # Drawn dimmer than the lesson's own lines.
    assert by_text["std::cout.flush();"][2] != by_text["displayRoster();"][2]
    # Each group says what it is for, once, on its first line.
    notes = [(text, note) for text, _, note, _ in main if note]
    assert [text for text, _ in notes] == [
        "// Says on standard error why the lesson stopped, for the status 1 of a failed run.",
        "try {", "// A lesson whose text was lost (a full disk, a closed output) must not",
        "// Text still buffered must reach its reader before the run counts as done.",
        "} catch (const std::ios_base::failure&) {"]
    assert all(note.startswith("For robustness: ") for _, note in notes)
    platform = listing_lines(page, "console_text.cpp")
    marked = [text for text, classes, _, _ in platform if "aside" in classes.split()]
    assert marked[0] == "#ifdef _WIN32" and marked[-1] == "#endif"
    assert next(note for text, _, note, _ in platform if note).startswith("For the platform: ")
    assert "void clearScreen();" not in [text for text, classes, _, _ in
                                         listing_lines(page, "console_text.h") if "aside" in classes]
    # An aside that ran is still marked as having run.
    page.wait_for_status("pause 1 of")
    at = [text for text, *_ in main].index("std::cout.exceptions(std::ios::badbit);")
    assert "ran" in listing_lines(page, "main.cpp")[at][1].split()


def test_on_a_phone_the_terminal_text_is_12_px_and_the_lines_that_ran_are_one_tap_away(
        browser, page_url, device):  # noqa: F811 (the fixture above)
    device(PHONE)
    browser.get(page_url)
    page = Page(browser)
    first = expected_screens(True)[0]
    assert page.wait_for(first) == first
    page.wait_for_status("pause 1 of")
    size = page.driver.execute_script(
        "return parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize);")
    assert size >= 12, f"the terminal's text is {size} px"
    assert page.driver.find_element(page.by.ID, "tree-where").text == \
        "right under it, before those lines,"
    assert not shown_whole(page, "#ran-lines .line")
    tap(page, None, page.driver.find_element(page.by.CSS_SELECTOR, ".to-ran"))
    deadline = time.monotonic() + PATIENCE
    while not shown_whole(page, "#ran-lines .line") and time.monotonic() < deadline:
        time.sleep(0.05)
    assert shown_whole(page, "#ran-lines .line")
    # Each line of the lesson, its longest too, is whole on one row.
    page.driver.execute_script("window.scrollTo(0, 0);")
    for rows in expected_screens(True)[1:]:
        tap(page, "continue")
        assert page.wait_for(rows) == rows
