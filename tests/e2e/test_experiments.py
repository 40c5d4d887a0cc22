"""The experiments of docs/experiments.md, each made for real: the change it
describes is applied to a copy of src/, the copy is built and run with
standard input at its end, and its output, standard error and exit status
must be what the page says. The page is the one source of the experiments,
for the learner and for this test."""

import re
import shutil
import subprocess
from pathlib import Path

import pytest

PAGE = Path(__file__).resolve().parents[2] / "docs" / "experiments.md"
FENCE = re.compile(r"^```(\w+)([^\n]*)\n(.*?)^```$", re.M | re.S)


class Experiment:
    def __init__(self, section):
        self.title, body = section.split("\n", 1)
        self.title = self.title.strip()
        self.file = re.search(r"`(src/[\w./]+)`", body).group(1)
        fences = [(lang, info.strip(), text) for lang, info, text in FENCE.findall(body)]
        code = [text for lang, _, text in fences if lang == "cpp"]
        assert len(code) == 2, f"{self.title}: needs the lines before and after"
        self.before, self.after = code
        self.hunks = [text for lang, _, text in fences if lang == "diff"]
        self.stderr = "".join(text for lang, info, text in fences if info == "stderr")
        last = [text for lang, info, text in fences if info == "last lines"]
        self.last_lines = last[0] if last else None
        status = re.search(r"^Exit status: (\d+)$", body, re.M)
        assert status, f"{self.title}: says no exit status"
        self.status = int(status.group(1))

    def expected_output(self, lesson_text):
        """The lesson's text with each block of changed lines applied in
        turn, at the next place after the previous one where it fits."""
        text = lesson_text
        if self.last_lines is not None:
            end = text.find(self.last_lines)
            assert end >= 0, f"{self.title}: the last lines are not in the lesson"
            text = text[:end + len(self.last_lines)]
        position = 0
        for hunk in self.hunks:
            old, new = [], []
            for line in hunk.splitlines():
                mark, rest = (line[:1], line[1:]) if line else (" ", "")
                if mark in " -":
                    old.append(rest)
                if mark in " +":
                    new.append(rest)
            old_text = "".join(line + "\n" for line in old)
            new_text = "".join(line + "\n" for line in new)
            at = text.find(old_text, position)
            assert at >= 0, f"{self.title}: this block is not in the lesson:\n{hunk}"
            text = text[:at] + new_text + text[at + len(old_text):]
            position = at + len(new_text)
        return text


def experiments():
    sections = re.split(r"^## ", PAGE.read_text(encoding="utf-8"), flags=re.M)[1:]
    return [Experiment(section) for section in sections]


EXPERIMENTS = experiments()


def test_the_page_holds_the_experiments_a_learner_needs():
    assert len(EXPERIMENTS) >= 5
    changes = [experiment.after for experiment in EXPERIMENTS]
    for operation in ('roster["Milo Ferri"]', "roster.insert(", "roster.at("):
        assert any(operation in change for change in changes), operation


@pytest.mark.parametrize("experiment", EXPERIMENTS, ids=[e.title for e in EXPERIMENTS])
def test_the_experiment_shows_what_the_page_says(lesson, request, tmp_path, experiment):
    source = Path(request.config.getoption("--source"))
    compiler = request.config.getoption("--cxx")
    assert compiler, "run with --cxx=COMPILER"
    copy = tmp_path / "src"
    shutil.copytree(source / "src", copy)

    changed = tmp_path / experiment.file
    text = changed.read_text()
    assert text.count(experiment.before) == 1, (
        f"the lines to change are not once in {experiment.file}:\n{experiment.before}")
    changed.write_text(text.replace(experiment.before, experiment.after))

    program = tmp_path / "map-lesson"
    subprocess.run([compiler, "-std=c++17", "-o", program, *sorted(copy.glob("*.cpp"))],
                   check=True, cwd=tmp_path)
    result = lesson.another(program).run(stdin=subprocess.DEVNULL)

    lesson_text = lesson.expected().decode("ascii")
    assert result.stdout.decode("ascii") == experiment.expected_output(lesson_text)
    assert result.stderr.decode("ascii") == experiment.stderr
    assert result.returncode == experiment.status
