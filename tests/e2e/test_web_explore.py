"""Your own roster: map-explore's module on the page, driven through its
field as a learner drives it, in real browsers. The statements are the ones
the native test runs (tests/explore_steps.txt), and the trees drawn after
each are libstdc++'s, as that test wrote them (tests/explore_trees.txt)."""

import re
import sys
import time
from pathlib import Path

import pytest

from browsers import PATIENCE
from lesson import WAITS
from test_web_tree import expected_trees as lesson_trees

TESTS = Path(__file__).parents[1]
sys.path.insert(0, str(TESTS.parent / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

EXPERIMENTS = experiments(TESTS.parent / "docs" / "experiments.md")
STEPS = (TESTS / "explore_steps.txt").read_text(encoding="utf-8").splitlines()
STUDENTS = [f"Student {number:03}" for number in range(94)]

# A grade as the trees file writes it, a C++ character literal.
LITERALS = {"\0": "'\\0'", "'": "'\\''", "\\": "'\\\\'"}


@pytest.fixture
def calm(browser):
    """Chromium as a learner who asked for less motion sees the page: a
    statement's moves are drawn at once, not played."""
    browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
    yield
    browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


def golden_trees():
    """The trees of tests/explore_trees.txt, step by step: sorted node lines."""
    trees = []
    for line in (TESTS / "explore_trees.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith("[step "):
            trees.append([])
        elif line and not line.startswith("#"):
            trees[-1].append(line)
    return [sorted(tree) for tree in trees]


def drawn(driver):
    """The tree drawn in #explore-tree, as the trees file writes it, and the
    compared marks as names in the order of their numbers."""
    nodes = driver.execute_script(
        "return Array.from(document.querySelectorAll('#explore-tree svg g.node'), (g) => ["
        " g.dataset.key, g.dataset.grade, g.dataset.color, g.dataset.parent, g.dataset.side,"
        " g.dataset.compared || '']);")
    lines = sorted(f"{key} | {LITERALS.get(grade, repr(grade) if len(grade) == 1 else grade)} | "
                   f"{color} | {parent} | {side}".replace("|  |", "| |")
                   for key, grade, color, parent, side, _ in nodes)
    marks = sorted((int(order), key) for key, *_, order in nodes if order)
    return lines, [key for _, key in marks]


def lesson_tree(index):
    """The lesson's tree at a pause (or, past the last, at the end), with its
    grades written as the explorer's trees file writes them."""
    def written(line):
        key, grade, rest = line.split(" | ", 2)
        return f"{key} | {LITERALS.get(grade, repr(grade))} | {rest}"
    return sorted(written(line) for line in lesson_trees()[index])


class Explorer:
    def __init__(self, page):
        self.page = page
        self.driver = page.driver

    def open(self):
        """Opens the section and waits until map-explore has started (the
        page's own "Step 0 of 0" is there before it has)."""
        self.driver.execute_script("document.getElementById('explore').open = true;")
        deadline = time.monotonic() + PATIENCE
        while not self.status().startswith("Ready") and time.monotonic() < deadline:
            time.sleep(0.05)
        assert self.status().startswith("Ready"), self.status()
        self.wait_for_step(0)

    def step(self):
        """(k, n) of "Step k of n"."""
        text = self.driver.find_element(self.page.by.ID, "explore-step").text
        found = re.match(r"Step (\d+) of (\d+)", text)
        return (int(found[1]), int(found[2])) if found else None

    def wait_for_step(self, n):
        deadline = time.monotonic() + PATIENCE
        while (self.step() or (None, None))[1] != n and time.monotonic() < deadline:
            time.sleep(0.02)
        assert self.step() and self.step()[1] == n, self.status()

    def status(self):
        return self.driver.find_element(self.page.by.ID, "explore-status").text

    def enter(self, statement, with_enter=True):
        n = self.step()[1]
        self.driver.execute_script("document.getElementById('explore-input').value = '';")
        field = self.driver.find_element(self.page.by.ID, "explore-input")
        field.send_keys(statement)
        if with_enter:
            field.send_keys(self.page.keys.ENTER)
        else:
            self.driver.find_element(self.page.by.ID, "explore-run").click()
        self.wait_for_step(n + 1)
        self.settle()

    def settle(self):
        """Waits until the statement's moves, if any, have played."""
        play = self.driver.find_element(self.page.by.ID, "explore-move-play")
        deadline = time.monotonic() + PATIENCE
        while play.text == "Pause" and time.monotonic() < deadline:
            time.sleep(0.05)
        assert play.text != "Pause", "the moves are still playing"

    def said(self):
        return self.driver.execute_script(
            "return document.getElementById('explore-said').textContent;")

    def said_lines(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#explore-said p'),"
            " (p) => p.textContent);")

    def terminal_shows(self, line):
        """Whether the terminal's last rows hold line (its rows run together
        without spaces: a long line is wrapped over rows there)."""
        # The terminal draws only while it is on the screen.
        self.driver.execute_script(
            "document.getElementById('explore-terminal').scrollIntoView({block: 'nearest'});")
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            rows = self.driver.execute_script(
                "return Array.from(document.querySelectorAll("
                " '#explore-terminal .xterm-rows > div'), (row) => row.textContent);")
            if re.sub(r"\s", "", line) in re.sub(r"\s", "", "".join(rows)):
                return True
            time.sleep(0.05)
        return False


def compared_in(lines):
    """The names of the program's own "compared with" line, or []."""
    for line in lines:
        if line.startswith("compared with "):
            return [re.sub(r"\\(.)", r"\1", name)
                    for name in re.findall(r'"((?:[^"\\]|\\.)*)"', line)]
    return []


def test_each_statement_draws_libstdcxx_tree_and_marks_the_names_compared(page, calm):
    explorer = Explorer(page)
    trees = golden_trees()
    assert len(trees) == len(STEPS) + 1
    explorer.open()
    assert drawn(page.driver)[0] == trees[0], "the start"
    for number, statement in enumerate(STEPS, start=1):
        explorer.enter(statement)
        lines, marks = drawn(page.driver)
        assert lines == trees[number], f"step {number}: {statement}"
        said = explorer.said_lines()
        compared = compared_in(said)
        # The names compared are numbered on the tree after only where they
        # are a way down it, from its root: not after a rotation that moved
        # them, nor once a name compared is erased.
        keys = {line.split(" | ")[0] for line in lines}
        parents = {fields[0]: fields[3] for fields in
                   (line.replace("| |", "|  |").split(" | ") for line in lines)}
        down = all(parents.get(name) == (compared[i - 1] if i else "")
                   for i, name in enumerate(compared))
        assert marks == (compared if down else []), f"step {number}: {statement}"
        # The line is the one the terminal shows, and the names are listed.
        line = next((text for text in said if text.startswith("compared with ")), None)
        if line:
            assert explorer.terminal_shows(line), f"step {number}: {statement}"
        listed = page.driver.execute_script(
            "return Array.from(document.querySelectorAll('#explore-compared li'),"
            " (li) => li.textContent);")
        # A name that the statement erased is listed as erased.
        held = {line.split(" | ")[0] for line in trees[number - 1]}
        assert listed == [f"{name}, erased" if name not in keys and name in held else name
                          for name in compared]
        caption = page.driver.find_element(page.by.ID, "explore-tree-caption").text
        if lines:
            assert f"{len(lines)} {'entry' if len(lines) == 1 else 'entries'}, height " \
                in caption
            # "compared" only after a statement whose search compared names.
            assert (f"the search compared {len(compared)} name" in caption) == bool(compared)
        assert said[-1] == caption, "the caption is announced with the answer"
        assert explorer.step() == (number, number)


def test_a_refused_line_shows_the_error_keeps_the_text_and_changes_nothing(page):
    explorer = Explorer(page)
    explorer.open()
    before = drawn(page.driver)[0]
    for bad in ['roster.fnd("Bea Okon");', "x" * 250]:
        explorer.enter(bad, with_enter=False)
        field = page.driver.find_element(page.by.ID, "explore-input")
        assert field.get_attribute("value") == bad, "the field keeps the text"
        said = explorer.said_lines()
        # The reason, and no line number: the page shows the statement itself.
        assert said[0].startswith("map-explore: "), said
        assert not re.match(r"map-explore: line \d+: ", said[0]), said
        assert ("line too long" in said[0]) == (len(bad) > 200)
        assert ("did you mean `find`?" in said[0]) == (len(bad) < 200)
        assert drawn(page.driver) == (before, [])
    # A good line empties the field.
    explorer.enter('roster["Ada Lind"] = \'A\';')
    assert page.driver.find_element(page.by.ID, "explore-input").get_attribute("value") == ""
    assert "Ada Lind was inserted." in explorer.said()


def test_back_and_forward_show_earlier_steps_and_a_new_statement_runs_on_the_latest(page, calm):
    explorer = Explorer(page)
    trees = golden_trees()
    explorer.open()
    for statement in STEPS[:11]:
        explorer.enter(statement)
    back = page.driver.find_element(page.by.ID, "explore-back")
    forward = page.driver.find_element(page.by.ID, "explore-forward")
    for k in range(10, 7, -1):
        back.click()
        assert explorer.step() == (k, 11)
        assert drawn(page.driver)[0] == trees[k]
        assert page.driver.find_element(page.by.ID, "explore-step").text == \
            f"Step {k} of 11: {STEPS[k - 1]}"
    forward.click()
    assert explorer.step() == (9, 11) and drawn(page.driver)[0] == trees[9]
    # Shown step 9, the next statement still runs after step 11.
    explorer.enter(STEPS[11])
    assert explorer.step() == (12, 12)
    assert drawn(page.driver)[0] == trees[12]
    assert "Step 9 was shown; the statement ran on the latest map, after step 11." \
        in explorer.status()
    # Recall: ArrowUp gives the statements back, latest first.
    field = page.driver.find_element(page.by.ID, "explore-input")
    field.send_keys(page.keys.ARROW_UP)
    assert field.get_attribute("value") == STEPS[11]
    field.send_keys(page.keys.ARROW_UP)
    assert field.get_attribute("value") == STEPS[10]
    field.send_keys(page.keys.ARROW_DOWN, page.keys.ARROW_DOWN)
    assert field.get_attribute("value") == ""


# The statements on the map that main runs, each as map-explore takes it: a
# subscript, insert and its kin, at, and the searches and erase, inside
# an output statement too.
MAP_STATEMENT = re.compile(
    r"roster(\[\"[^\"]*\"\] = '.'|\.insert\(\{\"[^\"]*\", '.'\}\)"
    r"|\.(?:insert_or_assign|emplace|try_emplace)\(\"[^\"]*\", '.'\)|\.at\(\"[^\"]*\"\)(?: = '.')?"
    r"|\.(?:erase|count|find)\(\"[^\"]*\"\))")


def main_statements(experiment):
    """The map statements of main.cpp, the lesson's or the experiment's, in order."""
    main = (TESTS.parent / "src" / "main.cpp").read_text(encoding="utf-8")
    if experiment is not None and experiment.file == "src/main.cpp":
        main = main.replace(experiment.before, experiment.after)
    body = main[main.index("int main("):]
    return [f"roster{match};" for match in MAP_STATEMENT.findall(body)]


def run_until_thrown(statements):
    """Those that a run of main reaches: all, or up to the first `at` of a
    name the map does not hold, which throws std::out_of_range and leaves
    main's block for its handler."""
    names = set()
    for number, statement in enumerate(statements):
        name = re.search(r'"([^"]*)"', statement)
        name = name.group(1) if name else None
        if ".at(" in statement and name not in names:
            return statements[:number + 1]
        if ".erase(" in statement:
            names.discard(name)
        elif name is not None and ".find(" not in statement and ".count(" not in statement:
            names.add(name)
    return statements


@pytest.mark.parametrize("experiment", [None, *EXPERIMENTS],
                         ids=["the lesson", *(e.title for e in EXPERIMENTS)])
def test_replay_runs_what_the_program_runs_one_step_each(page, calm, experiment):
    """Replay runs the statements of the lesson on the page, the chosen
    experiment's changed lesson included, in their order."""
    if experiment is not None:
        page.wait_for_status("pause 1 of")
        page.choose_experiment(experiment.title.replace("`", ""))
    explorer = Explorer(page)
    explorer.open()
    written = main_statements(experiment)
    ran = run_until_thrown(written)
    statements = ["roster.clear();", *ran]
    page.driver.find_element(page.by.ID, "explore-replay").click()
    explorer.wait_for_step(len(statements))
    if ran != written:
        # The replay ends where the program's run did, and says so.
        said = (f"{ran[-1]} threw std::out_of_range, as it did in the program: the"
                f" {len(written) - len(ran)} after it did not run.")
        deadline = time.monotonic() + PATIENCE
        while said not in explorer.status():
            assert time.monotonic() < deadline, explorer.status()
            time.sleep(0.05)
    back = page.driver.find_element(page.by.ID, "explore-back")
    shown = []
    n = len(statements)
    for k in range(n, 0, -1):
        shown.append(page.driver.find_element(page.by.ID, "explore-step").text)
        if k == 7 and experiment is None:
            # After the six insertions, the lesson's tree at its second pause.
            assert drawn(page.driver)[0] == lesson_tree(1)
        back.click()
    assert shown[::-1] == [f"Step {k} of {n}: {s}" for k, s in enumerate(statements, start=1)]
    if experiment is None:
        # The end of the replay is the lesson's own last tree.
        assert n == 9
        for _ in range(n):
            page.driver.find_element(page.by.ID, "explore-forward").click()
        assert drawn(page.driver)[0] == lesson_tree(WAITS)


def test_a_full_roster_is_still_drawn_and_scrolls(page, calm):
    explorer = Explorer(page)
    explorer.open()
    for name in STUDENTS:
        explorer.enter(f'roster["{name}"] = \'B\';')
    explorer.enter('roster.find("Student 050");')
    lines, marks = drawn(page.driver)
    assert len(lines) == 100
    assert marks and marks[-1] == "Student 050"
    scroller = page.driver.execute_script(
        "const s = document.querySelector('#explore-tree .tree-scroll');"
        "return [s.scrollWidth, s.clientWidth, s.tabIndex, s.getAttribute('aria-label'),"
        " document.documentElement.scrollWidth, window.innerWidth];")
    assert scroller[0] > scroller[1] and scroller[2] == 0 and scroller[3]
    assert scroller[4] <= scroller[5], "the page scrolls sideways"
    explorer.enter('roster["One more"];')
    assert "the roster is full" in explorer.said()


def test_the_first_load_does_not_fetch_the_explorers_module(page):
    page.wait_for_status("pause 1 of")
    loaded = page.driver.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name);")
    assert not [name for name in loaded if "explore" in name], loaded
    Explorer(page).open()
    loaded = page.driver.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name);")
    for part in ("/explore.js", "/explore-run.js", "/explore-field.js", "/explore-moves.js",
                 "/explore/map-explore.wasm"):
        assert [name for name in loaded if name.endswith(part)], (part, loaded)


def test_a_short_session_in_each_engine(any_page):
    explorer = Explorer(any_page)
    explorer.open()
    explorer.enter('roster.insert({"Ben Cole", \'C\'});')
    lines, marks = drawn(any_page.driver)
    assert "Ben Cole | 'C' | red | Bea Okon | right" in lines or any(
        line.startswith("Ben Cole | 'C' |") for line in lines)
    # The moves rotated the nodes met: the numbers stand on the tree before,
    # one more at each comparison.
    assert marks == []
    back = any_page.driver.find_element(any_page.by.ID, "explore-move-back")
    while not any_page.driver.execute_script("return arguments[0].disabled;", back):
        back.click()
    way = ["Milo Ferris", "Hanne Solberg", "Bea Okon", "Dario Venn"]
    for count in range(1, 5):
        assert drawn(any_page.driver)[1] == way[:count]
        any_page.driver.find_element(any_page.by.ID, "explore-move-forward").click()
    explorer.enter('roster.erase("Milo Ferris");')
    assert "Milo Ferris was erased" in explorer.said()
    any_page.driver.find_element(any_page.by.ID, "explore-back").click()
    assert any(line.startswith("Milo Ferris |") for line in drawn(any_page.driver)[0])


# A fixture of steps and what each one's caption must name: the change that
# its own statement made, and none for step 0.
CAPTION_STEPS = [
    ('roster["Ann Lee"] = \'B\';', {"Ann Lee was inserted."}, False),
    ('roster.find("Kwame Ito");', set(), False),
    ('roster["Bea Okon"] = \'C\';', {"Bea Okon's grade changed from 'A' to 'C'."}, False),
    ('roster.fnd("Bea Okon");', set(), True),
    ('roster.erase("Ann Lee");', {"Ann Lee was erased"}, False),
    ('roster.size();', set(), False),
]
CHANGE = re.compile(r"\S+ \S+ was inserted\.|\S+ \S+'s grade changed from '.' to '.'\."
                    r"|\S+ \S+ was erased")


def test_back_and_forward_caption_each_step_by_its_own_statement(page):
    explorer = Explorer(page)
    explorer.open()

    def shown():
        """The caption, the marks on the drawing and the compared list."""
        return (page.driver.find_element(page.by.ID, "explore-tree-caption").text,
                drawn(page.driver)[1], page.driver.execute_script(
                    "return Array.from(document.querySelectorAll('#explore-compared li'),"
                    " (li) => li.textContent);"))
    # As each statement is entered, what it shows is its own.
    first = [shown()]
    for statement, _, _ in CAPTION_STEPS:
        explorer.enter(statement)
        first.append(shown())
    n = len(CAPTION_STEPS)
    expected = [(set(), "Step 0: the roster as map-explore starts")] + [
        (changes, f"Step {k}: map-explore refused the line" if refused
         else f"Step {k}: the tree as the statement left it")
        for k, (_, changes, refused) in enumerate(CAPTION_STEPS, start=1)]

    def check(k):
        caption = page.driver.find_element(page.by.ID, "explore-tree-caption").text
        changes, status = expected[k]
        assert set(CHANGE.findall(caption)) == changes, f"step {k}: {caption}"
        assert explorer.status().startswith(status), f"step {k}: {explorer.status()}"
        assert explorer.step() == (k, n)
        assert shown() == first[k], f"step {k}"

    back = page.driver.find_element(page.by.ID, "explore-back")
    forward = page.driver.find_element(page.by.ID, "explore-forward")
    for k in range(n - 1, -1, -1):
        back.click()
        check(k)
    for k in range(1, n + 1):
        forward.click()
        check(k)


def test_each_iterator_is_tagged_on_the_node_it_points_to(page, calm):
    explorer = Explorer(page)
    explorer.open()

    def tagged(name):
        return page.driver.execute_script(
            "return Array.from(document.querySelectorAll("
            f" '#explore-tree g.node[data-iterators~=\"{name}\"]'), (g) => g.dataset.key);")
    explorer.enter('auto it = roster.find("Kwame Ito");')
    assert tagged("it") == ["Kwame Ito"]
    explorer.enter("++it;")
    assert tagged("it") == ["Milo Ferris"]
    assert "walked: up to \"Hanne Solberg\"; up to \"Milo Ferris\"" in explorer.said_lines()
    explorer.enter("auto jt = it;")
    assert tagged("it") == tagged("jt") == ["Milo Ferris"]
    # The tag goes with its node wherever the inserts' rotations move it.
    explorer.enter('auto t = roster.find("Tessa Quill");')
    for number in range(4):
        explorer.enter(f'roster["Zed {number}"] = \'C\';')
        assert tagged("t") == ["Tessa Quill"]
    # The erase of their node leaves the two iterators pointing to none.
    explorer.enter('roster.erase("Milo Ferris");')
    assert tagged("it") == tagged("jt") == []
    assert tagged("t") == ["Tessa Quill"]
    # An erase by iterator is told as an erase, and hands back the next entry.
    explorer.enter('auto k = roster.find("Kwame Ito");')
    explorer.enter("k = roster.erase(k);")
    assert "Kwame Ito was erased" in page.driver.find_element(
        page.by.ID, "explore-tree-caption").text
    assert tagged("k") == tagged("t") == ["Tessa Quill"]
