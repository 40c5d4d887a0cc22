"""Every experiment of docs/experiments.md, run on the page from the module
the build made of its changed copy of src/, against what the docs say a
native build prints."""

import re
import sys
from pathlib import Path

import pytest

from lesson import expected_screens, whole_lesson, WAITS

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

EXPERIMENTS = experiments(ROOT / "docs" / "experiments.md")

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


def statement_of(line):
    """A changed line's map statement, as map-explore writes it: a value
    that the line prints is the statement's answer."""
    text = line.strip()
    if text.startswith("std::cout << "):
        text = text.removeprefix("std::cout << ").split(" << ")[0] + ";"
    return text


def stepped_statements(page):
    """The statements that the lesson's player offers at this pause, first
    to last, or None where it offers none (the records were not given)."""
    return page.driver.execute_script(
        "const chooser = document.getElementById('lesson-statements');"
        "if (!chooser || chooser.hidden) return null;"
        "const back = document.getElementById('lesson-statement-back');"
        "const on = document.getElementById('lesson-statement-forward');"
        "const said = () => document.getElementById('lesson-statement').textContent"
        "  .replace(/^Statement \\d+ of \\d+: /, '');"
        "while (!back.disabled) back.click();"
        "const all = [said()];"
        "while (!on.disabled) { on.click(); all.push(said()); }"
        "return all;")


@pytest.mark.parametrize("experiment", EXPERIMENTS, ids=[e.title for e in EXPERIMENTS])
def test_each_experiment_runs_on_the_page_as_a_native_build_does(page, experiment):
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    named = experiment.title.replace("`", "")
    assert [button.text for button in page.experiment_buttons()].count(named) == 1, \
        f"no one control named {named!r}"
    # Its lines are shown once its files have come, as its run starts.
    page.choose_experiment(named)
    assert page.driver.find_element(page.by.ID, "experiment-title").text == named
    assert page.driver.find_element(page.by.CSS_SELECTOR, "#experiment .after").get_attribute(
        "textContent") == experiment.after

    # At each pause the screen is the output so far; then Enter, until the
    # lesson ends.
    output = experiment.expected_output(whole_lesson().decode("ascii"))
    pauses = [prompt.end() for prompt in PROMPT.finditer(output)]
    pause = 1
    # The statements that ran, as the lesson's player steps them, at each
    # pause after the first and at the end.
    stepped = []
    while "ended" not in page.wait_for_status(f"pause {pause} of", "ended"):
        assert page.status().startswith(f"Waiting for a key at pause {pause} of"), page.status()
        rows = screen_after(output[:pauses[pause - 1]], waiting=True)
        assert page.wait_for(rows) == rows, f"pause {pause}"
        if pause > 1:
            stepped.append(stepped_statements(page))
        page.type(page.keys.ENTER)
        pause += 1
    assert page.status() == f"The lesson has ended (exit status {experiment.status})."
    stepped.append(stepped_statements(page))
    if "std::map<" in experiment.after:
        # Another ordering of the map: the shadow, in map-explore's order,
        # is not the changed lesson's tree, so its records are not given.
        assert stepped[0] is None, stepped
    else:
        # Every pause's records are the changed lesson's; each statement
        # of its changed lines ran, in the program's order.
        assert None not in stepped, stepped
        ran = [line for stage in stepped for line in stage]
        at = 0
        for statement in map(statement_of, filter(lambda line: "roster" in line,
                                                  experiment.after.splitlines())):
            assert statement in ran[at:], (statement, ran)
            at = ran.index(statement, at) + 1
    rows = screen_after(output, experiment.stderr["libc++"])
    assert page.wait_for(rows) == rows
    # The tree is the changed program's own: it holds the names listed last.
    listed = sorted(row.split("---->>")[0] for row in rows if "---->>" in row)
    drawn = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#tree g.node'), (g) => g.dataset.key);")
    assert sorted(drawn) == listed
    # What the experiment shows stands under its tree; a lesson that failed
    # says so in the tree's caption, with the program's last words.
    fact = page.driver.find_element(page.by.ID, "running-fact")
    assert fact.is_displayed() and fact.text
    caption = page.driver.find_element(page.by.ID, "tree-caption").text
    said = [line.strip() for line in experiment.stderr["libc++"].split("\n") if line.strip()]
    if experiment.status != 0:
        assert f"The lesson ended with exit status {experiment.status}" in caption, caption
        if said:
            assert f'after "{said[-1]}"' in caption, caption
    else:
        assert "exit status" not in caption, caption
    # The source shown is the changed one, its changed lines marked.
    changed = page.driver.execute_script(
        "return Array.from(document.querySelectorAll('#source .line.changed'),"
        " (line) => line.textContent).join('');")
    assert changed == experiment.after

    page.driver.find_element(page.by.ID, "back-to-lesson").click()
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert page.wait_for_status("pause 1 of") == f"Waiting for a key at pause 1 of {WAITS}."
    assert not page.driver.find_elements(page.by.CSS_SELECTOR, "#source .line.changed")
    assert not page.driver.find_element(page.by.ID, "running-fact").is_displayed()
