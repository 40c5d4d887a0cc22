"""The map made visible on the page: the real red-black tree at every pause,
read from the running module, and the lines that ran."""

import re
import sys
from pathlib import Path

from lesson import WAITS, expected_screens

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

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


TOLD = re.compile(r"(root|left child|right child): (.*), grade '(.)', (red|black)")


def told_tree(page):
    """The list for screen readers read back as node lines: each item's own
    words, and those of the item it is nested in, its parent."""
    items = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#tree ul.visually-hidden li'), (li) => ["
        " li.firstChild.textContent,"
        " li.parentElement.closest('li') && li.parentElement.closest('li').firstChild.textContent]);")
    lines = []
    for own, above in items:
        role, key, grade, color = TOLD.fullmatch(own).groups()
        parent = TOLD.fullmatch(above).group(2) if above else ""
        lines.append(f"{key} | {grade} | {color} | {parent} | {role.split()[0]}"
                     .replace("|  |", "| |"))
    return sorted(lines)


def ran_lines(page, file="main.cpp"):
    return page.driver.execute_script(
        "return Array.from(document.querySelectorAll("
        " `#source [data-file=\"${arguments[0]}\"] .line.ran`), (line) => line.textContent.trim());",
        file)


def test_the_tree_drawn_at_each_pause_is_the_maps_own(page):
    trees = expected_trees()
    for index, rows in enumerate(expected_screens(True)):
        assert page.wait_for(rows) == rows, f"screen {index}"
        said = (f"Waiting for a key at pause {index + 1} of {WAITS}." if index < WAITS
                else "The lesson has ended (exit status 0).")
        assert page.wait_for_status(said) == said
        assert drawn_tree(page) == trees[index], f"the tree at screen {index}"
        caption = page.driver.find_element(page.by.CSS_SELECTOR, "#tree figcaption").text
        if index == 1:
            assert caption.startswith(
                "6 entries, height 4: finding any name compares at most 4 names. ")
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
                assert f"{key}, grade '{grade}', {color}" in told
            assert "red" in told and "black" in told
            # Its nesting is the tree's: each node's item under its parent's.
            assert told_tree(page) == trees[index]
        if index == 3:
            assert "Milo Ferris was erased: Tessa Quill, the next name in order, took its " \
                "place; then " in caption
            ran = ran_lines(page)
            assert 'roster.erase("Milo Ferris");' in ran and "displayRoster();" not in ran
            assert ran_lines(page, "roster.cpp") == []
        if index < WAITS:
            page.type(page.keys.ENTER)
    assert any(line.startswith("return 0;") for line in ran_lines(page))


def test_after_a_throw_the_end_marks_the_statement_that_threw_and_its_handler(page):
    """The `at` experiment throws at the changed line after the second pause:
    what ran then is that statement, the handler for std::exception and the
    report it calls, and neither the rest of main nor `return 0;`."""
    throwing = next(experiment for experiment in experiments(ROOT / "docs" / "experiments.md")
                    if ".at(" in experiment.after)
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    page.choose_experiment(throwing.title.replace("`", ""))
    pause = 1
    while "ended" not in page.wait_for_status(f"pause {pause} of", "ended"):
        page.type(page.keys.ENTER)
        pause += 1
    assert page.status() == "The lesson has ended (exit status 1)."
    listing = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#source [data-file=\"main.cpp\"] .line'),"
        " (line) => [line.textContent.trim(), line.classList.contains('ran')]);")
    texts = [text for text, _ in listing]
    marked = [number for number, (_, ran) in enumerate(listing) if ran]
    second_pause = [number for number, text in enumerate(texts) if text == "std::cin.get();"][1]
    threw = texts.index(throwing.after.strip())
    handler = texts.index("} catch (const std::exception& error) {")
    report = texts.index("int reportFailure(const std::string& cause)")
    assert texts[handler + 1:handler + 3] == ["return reportFailure(error.what());", "}"]
    # The statements after the pause up to the one that threw, the handler,
    # and the body of the function it called, where it is defined.
    assert marked == (list(range(report, texts.index("}", report) + 1))
                      + list(range(second_pause + 1, threw + 1))
                      + list(range(handler, handler + 3)))
    assert "return 0;" not in [texts[number] for number in marked]
    assert ran_lines(page, "roster.cpp") == []
