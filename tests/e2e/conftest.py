import sys
from pathlib import Path

import pytest

# The harness (the programs run and watched, the browsers and the page) is
# kept apart from the tests, in harness/.
sys.path.insert(0, str(Path(__file__).resolve().parent / "harness"))

from lesson import Lesson, Patience  # noqa: E402

# The browsers and the page, for the web page's tests.
pytest_plugins = ["browsers"]


def pytest_addoption(parser):
    parser.addoption("--lesson", required=True, help="the program to test")
    parser.addoption(
        "--emulator", action="append", default=[],
        help="one word of the command that runs the program, such as wine; "
             "repeat it for each word (none: run the program directly)")
    parser.addoption(
        "--eol", choices=("lf", "crlf"), default="lf",
        help="the line end the program writes")
    parser.addoption(
        "--fail-new", default="",
        help="a preload library that makes allocation number $FAIL_NEW_AT fail")
    parser.addoption("--objdump", default="", help="objdump for the program's format")
    parser.addoption("--packages", default="", help="the folder that cpack wrote")
    parser.addoption("--source", default="", help="the project's source folder")
    parser.addoption("--cxx", default="", help="the C++ compiler that builds the experiments")
    parser.addoption("--web", default="", help="the folder of the web page")
    parser.addoption("--screenshot", default="", help="where to save a picture of the page")
    parser.addoption("--axe", default="", help="axe-core's axe.min.js, to check the page with")
    parser.addoption("--explore", default="", help="map-explore, the learner's own map")
    parser.addoption("--cost-up-to", type=int, default=10000,
                     help="how many names map-explore --cost measures up to")
    parser.addoption("--project-version", default="", help="the version the project's build names")
    parser.addoption(
        "--page-input", action="store_true",
        help="map-explore is the page's module: its errors name no line, its status stays 0")
    parser.addoption(
        "--library", choices=("libstdc++", "libc++"), default="libstdc++",
        help="the C++ library map-explore is built with (its searches differ)")
    parser.addoption(
        "--max-args", type=int, default=20000,
        help="how many arguments to pass at most (a Windows command line is short)")


@pytest.fixture(scope="session")
def lesson(request):
    option = request.config.getoption
    emulator = option("--emulator")
    eol = b"\r\n" if option("--eol") == "crlf" else b"\n"
    if emulator:
        patience = Patience(run=120, output=60, quiet=1.5)
    else:
        patience = Patience(run=20, output=10, quiet=0.3)
    return Lesson(emulator, option("--lesson"), eol, patience)


@pytest.fixture(scope="session")
def explore(request, lesson):
    """map-explore, run as the lesson is: through the same emulator, with the
    same line end and patience."""
    program = request.config.getoption("--explore")
    assert program, "run with --explore=PATH, the map-explore to test"
    return lesson.another(program)


@pytest.fixture
def running(lesson):
    """A lesson started with pipes for its keys and its text."""
    started = lesson.start()
    yield started
    started.close()
