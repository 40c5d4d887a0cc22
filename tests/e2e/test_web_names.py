"""Names and grades on the page as the program writes them, and captions that
say what happened: two spaces in a name are drawn, listed and said as two;
'\\0' is drawn '\\0' and said as no grade yet; '\\'' as '\\''; a long name is
drawn cut but whole in words; each move's step is captioned with that move's
own sentence; the search's numbers stand on the tree it went down; and the
lesson's erase is captioned with its heir and its moves. In headless Chromium
at 1280x800."""

import time

import pytest

from browsers import PATIENCE, Page
from test_web_access import DESKTOP, device  # noqa: F401 (fixture)
from test_web_explore import Explorer, calm  # noqa: F401 (fixture)

TWO_SPACES = "Mary  Jo Lee"
LONG = "Maximiliana Featherstonehaugh-Wolfe Amos"


@pytest.fixture
def wide(browser, page_url, device):  # noqa: F811 (the fixture above)
    device(DESKTOP)
    browser.get(page_url)
    yield Page(browser)


def node(driver, key):
    """The drawn node: its label as drawn, the label's width, its grade's
    text, and the node's words in the list for screen readers."""
    return driver.execute_script("""
      const key = arguments[0];
      const group = Array.from(document.querySelectorAll('#explore-tree g.node'))
        .find((g) => g.dataset.key === key);
      if (!group) { return null; }
      const name = group.querySelector('text.name:not(.whole)');
      const item = Array.from(document.querySelectorAll('#explore-tree ul.visually-hidden li'))
        .map((li) => li.firstChild.textContent).find((text) => text.includes(key));
      return { label: name.textContent, width: name.getComputedTextLength(),
               detail: group.querySelector('text.detail').textContent,
               title: group.querySelector('title')?.textContent ?? null,
               told: item ?? null };""", key)


def accessible_names(driver):
    """Every name that Chromium's accessibility tree gives a screen reader."""
    tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
    return [entry["name"]["value"] for entry in tree["nodes"]
            if entry.get("name", {}).get("value")]


def caption(driver):
    return driver.execute_script(
        "return document.getElementById('explore-tree-caption').innerText;")


def test_two_spaces_a_nul_grade_and_a_quote_as_the_program_writes_them(page, calm):  # noqa: F811
    explorer = Explorer(page)
    driver = page.driver
    explorer.open()
    explorer.enter('roster["Mary Jo Lee"] = \'A\';')
    one = node(driver, "Mary Jo Lee")
    explorer.enter(f'roster["{TWO_SPACES}"] = \'A\';')
    two = node(driver, TWO_SPACES)
    # Drawn with both spaces, so wider than the name with one.
    assert two["label"] == TWO_SPACES and two["width"] > one["width"] + 1, (one, two)
    assert f"{TWO_SPACES} was inserted." in caption(driver)
    assert f"{TWO_SPACES}, grade 'A'" in two["told"]
    # The moves, the step and the live region keep both spaces, as shown.
    moves = driver.execute_script(
        "return document.getElementById('explore-moves').innerText;")
    assert f'"{TWO_SPACES}"' in moves
    assert TWO_SPACES in driver.find_element(page.by.ID, "explore-step").get_attribute(
        "innerText")
    assert TWO_SPACES in explorer.said()
    # What a screen reader is given keeps them too.
    said = accessible_names(driver)
    assert any(TWO_SPACES in name for name in said), said

    # A subscript alone inserts the name with the grade '\0'.
    explorer.enter('roster["Ann"];')
    ann = node(driver, "Ann")
    assert ann["detail"].startswith("'\\0' · "), ann
    assert "Ann, no grade given yet" in ann["told"], ann
    assert "'\\0'" in explorer.said()

    # A quote for a grade is written as the program writes it.
    explorer.enter("roster[\"Milo Ferris\"] = '\\'';")
    assert "Milo Ferris's grade changed from 'C' to '\\''." in caption(driver)
    milo = node(driver, "Milo Ferris")
    assert milo["detail"].startswith("'\\'' · ") and "grade '\\''" in milo["told"], milo


def test_captions_say_only_what_happened(page, calm):  # noqa: F811
    explorer = Explorer(page)
    driver = page.driver
    explorer.open()
    explorer.enter("roster.size();")
    assert "compared" not in caption(driver)
    explorer.enter('roster.erase("Nobody");')
    assert "compared 2 names" in caption(driver) or "compared 3 names" in caption(driver)
    explorer.enter("roster.clear();")
    assert caption(driver) == "The roster is empty: the map holds no nodes."
    explorer.enter('roster["Ada"] = \'B\';')
    explorer.enter('roster.find("Ada");')
    assert "; the search compared 1 name (at most 1 to find any name)." in caption(driver)


def step_captions(driver):
    """Each step of the statement shown, from its first to its answer,
    stepped through with Previous and Next: (its label, the caption)."""
    back = driver.find_element("id", "explore-move-back")
    forward = driver.find_element("id", "explore-move-forward")
    while back.is_enabled():
        back.click()

    def look():
        return driver.find_element("id", "explore-move-step").text, caption(driver)
    captions = [look()]
    while forward.is_enabled():
        forward.click()
        captions.append(look())
    return captions


def move_sentences(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-moves li'),"
        " (li) => [li.querySelector('code').textContent,"
        "          li.querySelector('span').textContent.trim()]);")


def order_marks(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-tree g.node[data-compared]'),"
        " (g) => [Number(g.dataset.compared), g.dataset.key, g.dataset.parent]);")


@pytest.mark.parametrize("statement",
                         ['roster["Ada Ash"] = \'B\';', 'roster.erase("Milo Ferris");'])
def test_each_move_is_captioned_with_its_own_sentence(page, calm, statement):  # noqa: F811
    explorer = Explorer(page)
    driver = page.driver
    explorer.open()
    if "Ada" in statement:
        explorer.enter('roster["Abe Zed"] = \'C\';')
    explorer.enter(statement)
    moves = move_sentences(driver)
    assert len(moves) >= 2, moves
    steps = step_captions(driver)
    captions = [shown for _, shown in steps]
    moved = [shown for label, shown in steps if label.startswith("Move ")]
    assert len(moved) == len(moves)
    assert len(set(captions)) == len(captions), captions
    assert len({says for _, says in moves}) == len(moves), moves
    for (text, says), shown in zip(moves, moved):
        assert says in shown, (says, shown)
        assert " or " not in says, says
    # At the search's last comparison its numbers stand on the tree it went
    # down: each below the one before, from the root.
    back = driver.find_element("id", "explore-move-back")
    while back.is_enabled():
        back.click()
    searched = [label for label, _ in steps if label.startswith("Comparison ")]
    assert len(searched) >= 2, steps
    for _ in searched[1:]:
        driver.find_element("id", "explore-move-forward").click()
    marks = sorted(order_marks(driver))
    assert len(marks) == len(searched), marks
    assert marks and marks[0][2] == "", marks
    for (_, above, _), (_, key, parent) in zip(marks, marks[1:]):
        assert parent == above, marks
    # At the map's own tree, which the moves rotated, they are gone from
    # it, and the caption says where the search went.
    forward = driver.find_element("id", "explore-move-forward")
    while forward.is_enabled():
        forward.click()
    assert order_marks(driver) == []
    assert "The search went down the tree before the moves" in caption(driver)


def test_a_long_name_is_cut_in_the_drawing_and_whole_in_words(wide):
    explorer = Explorer(wide)
    driver = wide.driver
    explorer.open()

    def width_after(name):
        explorer.enter(f'roster["{name}"] = \'C\';')
        return driver.execute_script(
            "return [document.querySelector('#explore-tree svg').getBoundingClientRect().width,"
            " Object.fromEntries(Array.from(document.querySelectorAll("
            "'#explore-tree g.node'), (g) => [g.dataset.key,"
            " g.querySelector('rect').getBoundingClientRect().width]))];")

    short, boxes = width_after("Maxi Amos")
    driver.find_element("id", "explore-start-over").click()
    explorer.wait_for_step(0)
    long, long_boxes = width_after(LONG)
    assert long <= 1.5 * short, (long, short)
    # The long name leaves every other node's box as wide as it was.
    del boxes["Maxi Amos"]
    assert {key: width for key, width in long_boxes.items() if key != LONG} == boxes
    drawn = node(driver, LONG)
    assert drawn["label"].endswith("…") and LONG.startswith(drawn["label"][:-1]), drawn
    assert drawn["title"] == LONG and f"{LONG}, grade 'C'" in drawn["told"], drawn
    # The root is in view, in the window and in its figure's scroller.
    assert driver.execute_script("""
      const root = document.querySelector('#explore-tree g.node[data-side="root"] rect');
      const scroller = document.querySelector('#explore-tree .tree-scroll');
      root.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = root.getBoundingClientRect();
      const s = scroller.getBoundingClientRect();
      return r.left >= s.left && r.right <= s.right + 1 && r.right <= window.innerWidth;""")
    # Focused, the figure draws the name whole.
    driver.execute_script("document.querySelector('#explore-tree .tree-scroll').focus();")
    assert driver.execute_script("""
      const group = Array.from(document.querySelectorAll('#explore-tree g.node'))
        .find((g) => g.dataset.key === arguments[0]);
      return getComputedStyle(group.querySelector('text.whole')).display !== 'none'
        && getComputedStyle(group.querySelector('text.cut')).display === 'none';""", LONG)


def test_the_lesson_captions_the_prompts_cut_name_and_the_erase_with_its_moves(page):
    driver = page.driver

    def figure_caption():
        return driver.find_element(page.by.CSS_SELECTOR, "#tree figcaption").text

    for pause in range(1, 5):
        said = f"Waiting for a key at pause {pause} of 4."
        assert page.wait_for_status(said) == said
        if pause == 2:
            assert 'The prompt\'s "Milo Ferri" is only text that the program prints: the key ' \
                'in the map is "Milo Ferris".' in figure_caption()
        if pause == 3:
            assert "Milo Ferris's grade changed from 'C' to 'B'." in figure_caption()
        if pause < 4:
            page.type(page.keys.ENTER)
    shown = figure_caption()
    root = driver.execute_script(
        "return document.querySelector('#tree g.node[data-side=\"root\"]').dataset.key;")
    assert "Milo Ferris was erased: Tessa Quill, the next name in order, took its place" in shown
    assert "rebalanced the tree: " in shown and "rotate right at" in shown, shown
    assert f"{root} is now the root." in shown, (root, shown)
    deadline = time.monotonic() + PATIENCE
    while "now the root" not in driver.execute_script(
            "return document.getElementById('screen-text').textContent;"):
        assert time.monotonic() < deadline
        time.sleep(0.05)
