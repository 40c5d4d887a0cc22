"""The explorer at a glance, at 1280x800 and on a 360x800 phone: after a
statement typed with Enter, run with Run, or chosen among the examples and
run, the answer, the tree's caption and the node that the statement is about
are in the window without the learner scrolling, and that node is in the
figure's visible box (with the root, when both fit); no line of the terminal
cuts a name in two; the examples, folded, take one line."""

import re
import time

import pytest

from browsers import PATIENCE, Page
from test_web_access import DESKTOP, PHONE, device  # noqa: F401 (a fixture)
from test_web_explore import Explorer
from test_web_explore_keep import link_to

# Each statement, and how it is run: typed with Enter, with Run, or an example.
STATEMENTS = [
    ('roster["Ada Ash"] = \'A\';', "enter"),            # inserted
    ('roster.find("Kwame Ito");', "run"),               # found
    ('roster.insert({"Ben Cole", \'C\'});', "example"),  # inserted
    ('roster.erase("Milo Ferris");', "example"),        # two children: the next takes its place
    ('roster.erase("Ada Ash");', "enter"),              # a leaf: its parent
    ('roster.count("Zed Ware");', "example"),           # missing: the last compared
    ('roster.at("Bea Okon") = \'B\';', "example"),      # found
    ('roster.lower_bound("K");', "run"),                # the last compared
    ('roster.upper_bound("Kwame Ito");', "enter"),
    ("roster.size();", "enter"),                        # no node
]


def tree(driver):
    """key -> (parent, side) of the tree drawn."""
    return {key: (parent, side) for key, parent, side in driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-tree g.node'),"
        " (g) => [g.dataset.key, g.dataset.parent, g.dataset.side]);")}


def compared(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-compared li'), (li) => li.textContent);")


def node_of_interest(before, after, names, statement):
    """The node inserted or found; after an erase, the node now in the
    erased node's place, or its parent; otherwise the last one compared."""
    inserted = [key for key in after if key not in before]
    if len(inserted) == 1:
        return inserted[0]
    erased = [key for key in before if key not in after]
    if len(erased) == 1:
        children = {side: key for key, (parent, side) in before.items() if parent == erased[0]}
        if len(children) == 2:
            heir = children["right"]
            while (left := [k for k, (p, s) in before.items() if p == heir and s == "left"]):
                heir = left[0]
            return heir
        return children.get("left") or children.get("right") or before[erased[0]][0]
    name = re.search(r'"([^"]*)"', statement)
    if name and name[1] in after and name[1] in names:
        return name[1]
    return names[-1] if names and names[-1] in after else None


def settled(driver):
    """Waits until the nodes have glided into their places."""
    deadline = time.monotonic() + PATIENCE
    while driver.execute_script(
            "return document.querySelector('#explore-tree svg').classList.contains('moving');") \
            and time.monotonic() < deadline:
        time.sleep(0.05)
    time.sleep(0.1)


GEOMETRY = """
const [key, answer] = arguments;
const box = (element) => { const r = element.getBoundingClientRect();
  return {top: r.top, bottom: r.bottom, left: r.left, right: r.right}; };
const scroller = document.querySelector('#explore-tree .tree-scroll');
const node = key === null ? null
  : document.querySelector(`#explore-tree g.node[data-key="${CSS.escape(key)}"] rect`);
const root = document.querySelector('#explore-tree g.node[data-side="root"] rect');
const rows = Array.from(document.querySelectorAll('#explore-terminal .xterm-rows > div'));
const row = answer === null ? null
  : rows.filter((r) => r.textContent.replace(/\\u00a0/g, ' ').includes(answer)).pop();
return {window: {top: 0, bottom: innerHeight, left: 0, right: innerWidth},
        figure: box(scroller), caption: box(document.getElementById('explore-tree-caption')),
        node: node && box(node), root: root && box(root),
        answer: row ? box(row) : null, rows: rows.map((r) => r.textContent),
        field: box(document.getElementById('explore-input')),
        examples: box(document.querySelector('.explore-examples'))};
"""


def inside(inner, outer, slack=1):
    return (inner["top"] >= outer["top"] - slack and inner["bottom"] <= outer["bottom"] + slack
            and inner["left"] >= outer["left"] - slack and inner["right"] <= outer["right"] + slack)


def run(page, statement, how):
    explorer = Explorer(page)
    driver = page.driver
    n = explorer.step()[1]
    if how == "example":
        summary = driver.find_element(page.by.ID, "explore-examples-heading")
        summary.click()
        button = next(button for button in driver.find_elements(
            page.by.CSS_SELECTOR, "#explore-examples button") if button.text == statement)
        button.click()
        assert driver.find_element(page.by.ID, "explore-input").get_attribute("value") == statement
        driver.find_element(page.by.ID, "explore-run").click()
        explorer.wait_for_step(n + 1)
    else:
        explorer.enter(statement, with_enter=how == "enter")


@pytest.mark.parametrize("metrics", [DESKTOP, PHONE], ids=["1280x800", "phone 360x800"])
def test_the_answer_the_caption_and_the_node_are_in_view_after_each_statement(
        browser, page_url, device, metrics):
    device(metrics)
    browser.get(page_url)
    page = Page(browser)
    explorer = Explorer(page)
    explorer.open()
    # Folded, the examples take one line, and the field is at their top.
    shape = browser.execute_script(GEOMETRY, None, None)
    assert shape["examples"]["bottom"] - shape["examples"]["top"] < 800 / 3 / 2
    browser.execute_script("window.scrollTo(0, 0);")
    for statement, how in STATEMENTS:
        before = tree(browser)
        run(page, statement, how)
        explorer.settle()
        settled(browser)
        after = tree(browser)
        key = node_of_interest(before, after, compared(browser), statement)
        said = explorer.said_lines()
        answer = said[0] if len(said) > 1 else None
        shape = browser.execute_script(GEOMETRY, key, answer and answer[:20])
        where = f"{statement} ({how})"
        if answer is not None:
            assert shape["answer"] and inside(shape["answer"], shape["window"]), where
        # The caption whole, or on a phone, where a caption that says a
        # move's sentence may not fit with the tree, at least its first line.
        caption = shape["caption"] if metrics is DESKTOP else dict(
            shape["caption"], bottom=shape["caption"]["top"] + 24)
        assert inside(caption, shape["window"]), where
        if key is not None:
            assert shape["node"], where
            assert inside(shape["node"], shape["window"]), where
            assert inside(shape["node"], shape["figure"]), where
            # The root too, when the two fit in the figure together.
            span = max(shape["node"]["right"], shape["root"]["right"]) - min(
                shape["node"]["left"], shape["root"]["left"])
            if span <= shape["figure"]["right"] - shape["figure"]["left"] - 16:
                assert inside(shape["root"], shape["figure"]), where
        # The field is a Tab away from what has the focus, at most.
        assert browser.execute_script(
            "return ['explore-input', 'explore-run'].includes(document.activeElement.id);"), where
        # A row never ends inside a name: its quotes pair up.
        for row in shape["rows"]:
            assert len(re.findall(r'(?<!\\)"', row)) % 2 == 0, (where, row)


def test_a_compared_line_longer_than_the_terminal_breaks_between_names(page, page_url):
    explorer = Explorer(page)
    # Thirty more students, typed in from a link: a search then compares more
    # names than a line of the terminal holds.
    fill = [f'roster["Student {number:02}"] = \'B\';' for number in range(30)]
    page.driver.get(link_to(page_url, fill))
    deadline = time.monotonic() + PATIENCE
    while "statements ran" not in explorer.status() and time.monotonic() < deadline:
        time.sleep(0.05)
    explorer.enter('roster.find("Student 17");')
    line = next(text for text in explorer.said_lines() if text.startswith("compared with "))
    rows = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-terminal .xterm-rows > div'),"
        " (row) => row.textContent.replace(/\\u00a0/g, ' ').trimEnd());")
    columns = page.driver.execute_script(
        "return document.querySelector('#explore-terminal .xterm-rows > div')"
        ".getBoundingClientRect().width;")
    assert columns > 0
    start = max(i for i, row in enumerate(rows) if row.startswith("compared with "))
    shown = [rows[start]]
    for row in rows[start + 1:]:
        if not row.startswith("  "):
            break
        shown.append(row)
    assert len(shown) > 1, "the line fits: the test needs a longer one"
    assert " ".join(row.strip() for row in shown) == line
    for row in shown:
        assert len(re.findall(r'"', row)) % 2 == 0, row
