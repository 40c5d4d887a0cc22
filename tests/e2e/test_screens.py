"""What a learner sees: the lesson run inside a real terminal emulator
(tmux), its visible screen read row by row at each wait and at the end."""

import os
import shlex
import shutil
import subprocess
import time

import pytest

from lesson import STAGES, WAITS, expected_screens

ROWS, COLUMNS = 50, 100
LISTING_TOP = "Bea Okon---->> A"

# Each way of running the lesson in the terminal: the TERM it runs with,
# whether its output goes through a pipe (`| cat`) before it reaches the
# terminal, and whether the screen is then cleared before each listing,
# natively and for the Windows exe under Wine. The rows that do not clear
# show that the screen check below can fail: the same check, applied to them,
# finds the old text still above the listing.
CASES = {
    "a terminal": ("xterm-256color", False, {"native": True, "wine": True}),
    # A Windows program does not read TERM: the console is cleared anyway.
    "TERM=dumb": ("dumb", False, {"native": False, "wine": True}),
    "output piped through cat": ("xterm-256color", True, {"native": False, "wine": False}),
}


class Terminal:
    """A tmux server of its own, one pane of a fixed size running the lesson
    under a small shell line that writes the exit status to a file and then
    keeps the pane open, so the last screen stays as the lesson left it.
    `piped` sends the program's output through `cat` to the terminal;
    `input_piped` gives it the keys typed through `cat`, so that its standard
    input is a pipe while the terminal still echoes them. `shell` runs that
    line: bash, unlike dash, goes on after a Ctrl-C that its child caught."""

    def __init__(self, lesson, folder, term, piped, input_piped=False, shell="sh"):
        self.lesson = lesson
        self.socket = f"map-lesson-test-{os.getpid()}-{id(self)}"
        # A file of its own: two terminals of one test run at once, and the
        # one that ends first must not be taken for the other.
        self.status_file = folder / f"status-{self.socket}"
        run = shlex.join(lesson.command)
        if piped:
            run = f"{run} | cat"
        if input_piped:
            run = f"cat | {run}"
        script = (f"{{ {run}; }}; echo $? > {shlex.quote(str(self.status_file))}; "
                  "exec sleep 3600")
        line = f"env TERM={shlex.quote(term)} {shell} -c {shlex.quote(script)}"
        self.tmux("-f", "/dev/null", "start-server", ";",
                  "set-option", "-g", "status", "off", ";",
                  "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS), line)

    def tmux(self, *args):
        return subprocess.run(
            ["tmux", "-L", self.socket, *args],
            capture_output=True, text=True, check=True, timeout=30).stdout

    def screen(self):
        """The visible rows, without trailing spaces or trailing empty rows."""
        rows = [row.rstrip() for row in self.tmux("capture-pane", "-p").split("\n")]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def status(self):
        if not self.status_file.exists():
            return None
        text = self.status_file.read_text().strip()
        return int(text) if text else None

    def wait_for(self, rows):
        """Waits until the screen shows `rows` (or the patience runs out);
        returns what it shows."""
        deadline = time.monotonic() + self.lesson.patience.output
        shown = self.screen()
        while shown != rows and time.monotonic() < deadline:
            time.sleep(0.05)
            shown = self.screen()
        return shown

    def press_enter(self):
        self.tmux("send-keys", "Enter")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       capture_output=True, check=False)


def cleared_screen_problems(rows, index):
    """What is wrong with a screen that should begin with a fresh listing."""
    problems = []
    if not rows or rows[0] != LISTING_TOP:
        problems.append(f"the listing is not on the top row: {rows[:1]}")
    if rows != expected_screens(True)[index]:
        problems.append("more than the fresh listing is on the screen")
    return problems


@pytest.fixture
def terminal_for(lesson, tmp_path):
    if shutil.which("tmux") is None:
        pytest.fail("tmux is not installed (Debian package tmux)")
    started = []

    def start(term, piped):
        terminal = Terminal(lesson, tmp_path, term, piped)
        started.append(terminal)
        return terminal

    yield start
    for terminal in started:
        terminal.close()


@pytest.mark.parametrize("term, piped, clears", CASES.values(), ids=CASES.keys())
def test_the_screen_a_learner_sees(lesson, terminal_for, term, piped, clears):
    clears = clears["native" if lesson.native else "wine"]
    screens = expected_screens(clears)
    terminal = terminal_for(term, piped)

    for index, rows in enumerate(screens):
        shown = terminal.wait_for(rows)
        assert shown == rows, f"screen {index}"
        if STAGES[index][1]:
            problems = cleared_screen_problems(shown, index)
            if clears:
                assert problems == [], f"screen {index}"
            else:
                # Not cleared: the earlier text stays above the listing.
                assert problems, f"screen {index} looks cleared"
                assert shown[0] == "Learning about Maps"
        if index == WAITS:
            break
        # The lesson waits: nothing changes and it has not ended until a key.
        time.sleep(lesson.patience.quiet)
        assert terminal.screen() == rows, f"screen {index} changed without a key"
        assert terminal.status() is None, f"ended at wait {index}"
        terminal.press_enter()

    deadline = time.monotonic() + lesson.patience.output
    while terminal.status() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    assert terminal.status() == 0
    assert terminal.screen() == screens[-1]
