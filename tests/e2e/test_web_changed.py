"""A lesson edited after docs/experiments.md was written still gives a page.
A copy of the project with a seventh student is built for the web as
`make web` builds it: the experiments whose lines the copy no longer holds
are left out, each named in one line, and the page runs the copy's own
lesson."""

import json
import shutil
import subprocess
import sys
from pathlib import Path

from browsers import Page, console_written, served
from lesson import expected_screens

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the docs)

LAST_ADDED = "    roster[\"Dario Venn\"] = 'D';\n"
SEVENTH = "    roster[\"Ines Marsh\"] = 'B';\n"


def with_seventh_student(rows):
    """A screen of the lesson as it is with Ines Marsh in the class: listed
    after Hanne Solberg, and every count one higher."""
    changed = []
    for row in rows:
        if row.startswith("The class size is "):
            row = f"The class size is {int(row.rsplit(' ', 1)[1]) + 1}"
        changed.append(row)
        if row == "Hanne Solberg---->> A":
            changed.append("Ines Marsh---->> B")
    return changed


def test_a_seventh_student_leaves_out_what_no_longer_fits_and_the_page_runs(
        browser, request, tmp_path):
    source = request.config.getoption("--source")
    assert source, "run with --source=FOLDER"
    copy = tmp_path / "map-lesson"
    shutil.copytree(source, copy, ignore=shutil.ignore_patterns("build", ".git"))
    main = copy / "src" / "main.cpp"
    text = main.read_text(encoding="utf-8")
    assert text.count(LAST_ADDED) == 1
    main.write_text(text.replace(LAST_ADDED, LAST_ADDED + SEVENTH), encoding="utf-8")

    # What the seventh student breaks: the experiments whose lines to change
    # ran on past "Dario Venn".
    docs = experiments(copy / "docs" / "experiments.md")
    left_out = {number: experiment for number, experiment in enumerate(docs, 1)
                if experiment.before not in (copy / experiment.file).read_text(encoding="utf-8")}
    assert left_out, "the seventh student should leave an experiment out"

    output = ""
    for command in (["cmake", "--preset", "wasm"],
                    ["cmake", "--build", "--preset", "wasm", "--parallel"]):
        step = subprocess.run(command, cwd=copy, capture_output=True, text=True)
        output += step.stdout + step.stderr
        assert step.returncode == 0, output
    said = [line for line in output.splitlines() if "left out of the page" in line]
    assert said == [f'map-lesson: experiment {number} "{experiment.title.split(". ", 1)[1]}"'
                    f" left out of the page: its lines are not in {experiment.file}"
                    for number, experiment in left_out.items()]

    web = copy / "build" / "web"
    offered = json.loads((web / "experiments" / "index.json").read_text(encoding="utf-8"))
    assert offered == [{"number": number, "title": experiment.title}
                       for number, experiment in enumerate(docs, 1) if number not in left_out]
    for number in left_out:
        assert not (web / "experiments" / str(number)).exists()

    with served(web) as url:
        browser.get(url)
        browser.get_log("browser")
        page = Page(browser)
        screens = [with_seventh_student(rows) for rows in expected_screens(True)]
        assert "Ines Marsh---->> B" in screens[1]
        page.run_to_the_end(lambda: page.type(page.keys.ENTER), screens)
        # The tree drawn at the end is the copy's own: six names, Ines Marsh among them.
        drawn = browser.execute_script(
            "return Array.from(document.querySelectorAll('#tree g.node'), (g) => g.dataset.key);")
        assert sorted(drawn) == sorted(row.split("---->>")[0] for row in screens[-1]
                                       if "---->>" in row)
        assert console_written(browser) == []
