"""The experiments of docs/experiments.md, each made for real: the change it
describes is applied to a copy of src/, the copy is built and run with
standard input at its end, and its output, standard error and exit status
must be what the page says. The page is the one source of the experiments,
for the learner and for this test."""

import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
from experiments import experiments  # noqa: E402  (the one reader of the page)

PAGE = ROOT / "docs" / "experiments.md"


EXPERIMENTS = experiments(PAGE)


def test_the_page_holds_the_experiments_a_learner_needs():
    assert len(EXPERIMENTS) >= 5
    changes = [experiment.after for experiment in EXPERIMENTS]
    for operation in ('roster["Milo Ferri"]', "roster.insert(", "roster.at("):
        assert any(operation in change for change in changes), operation


def standard_library(compiler):
    """The C++ library that compiler links by default, whose words an
    exception's message is in."""
    probe = subprocess.run([compiler, "-x", "c++", "-E", "-dM", "-include", "map", "-"],
                           input=b"", capture_output=True, check=True).stdout
    return "libstdc++" if b"__GLIBCXX__" in probe else "libc++"


@pytest.mark.parametrize("experiment", EXPERIMENTS, ids=[e.title for e in EXPERIMENTS])
def test_the_experiment_shows_what_the_page_says(lesson, request, tmp_path, experiment):
    source = Path(request.config.getoption("--source"))
    compiler = request.config.getoption("--cxx")
    assert compiler, "run with --cxx=COMPILER"
    copy = tmp_path / "src"
    experiment.change(source / "src", copy)

    program = tmp_path / "map-lesson"
    subprocess.run([compiler, "-std=c++17", "-o", program, *sorted(copy.glob("*.cpp"))],
                   check=True, cwd=tmp_path)
    result = lesson.another(program).run(stdin=subprocess.DEVNULL)

    lesson_text = lesson.expected().decode("ascii")
    assert result.stdout.decode("ascii") == experiment.expected_output(lesson_text)
    assert result.stderr.decode("ascii") == experiment.stderr[standard_library(compiler)]
    assert result.returncode == experiment.status
