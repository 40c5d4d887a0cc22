"""What the lesson writes, and a way to run the real program and watch it.

The text below is written out by hand, screen by screen, so that the tests
compare the program with what a learner must see, not with itself.
"""

import os
import selectors
import subprocess
import time
from pathlib import Path

SCREEN_START = (
    "Learning about Maps\n"
    "I am adding students to the map container....\n"
    "\n"
    "\n"
    "Press any key to see the list.....\n"
    "\n"
    "\n"
)

LIST_ADDED = (
    "Bea Okon---->> A\n"
    "Dario Venn---->> D\n"
    "Hanne Solberg---->> A\n"
    "Kwame Ito---->> B\n"
    "Milo Ferris---->> C\n"
    "Tessa Quill---->> B\n"
    "\n"
    "The class size is 6\n"
    "\n"
)

PROMPT_CHANGE = "Press any key to change Milo Ferri's grade.....\n\n\n"

LIST_CHANGED = LIST_ADDED.replace("Milo Ferris---->> C", "Milo Ferris---->> B")

PROMPT_DELETE = "Press any key to delete Milo.....\n\n"

PROMPT_UPDATED = "Press any key to see the updated list.....\n\n\n"

LIST_REMOVED = (
    "Bea Okon---->> A\n"
    "Dario Venn---->> D\n"
    "Hanne Solberg---->> A\n"
    "Kwame Ito---->> B\n"
    "Tessa Quill---->> B\n"
    "\n"
    "The class size is 5\n"
    "\n"
)

# The output between one wait and the next: the program waits for a key after
# each of the first four stages and exits after the fifth. `clears` says which
# stages begin with a fresh screen (each one that begins with a listing).
STAGES = [
    (SCREEN_START, False),
    (LIST_ADDED + PROMPT_CHANGE, True),
    (LIST_CHANGED + PROMPT_DELETE, True),
    (PROMPT_UPDATED, False),
    (LIST_REMOVED, True),
]
WAITS = len(STAGES) - 1

# Cursor home, erase the screen, erase the scrollback.
CLEAR = b"\x1b[H\x1b[2J\x1b[3J"


def expected_screens(clears):
    """The screen at each wait and at the end. The terminal echoes each Enter
    typed at a wait, which moves the cursor down a row; a clear then starts
    the next listing at the top, and without one the text runs on below."""
    shown = ""
    screens = []
    for index, (text, starts_with_listing) in enumerate(STAGES):
        if index > 0:
            shown += "\n"  # the echoed Enter
        if starts_with_listing and clears:
            shown = ""
        shown += text
        rows = shown.split("\n")
        while rows and not rows[-1]:
            rows.pop()
        screens.append(rows)
    return screens


def stage_bytes(index, eol=b"\n", clear=b""):
    text, clears = STAGES[index]
    data = text.encode("ascii").replace(b"\n", eol)
    return (clear if clears else b"") + data


def whole_lesson(eol=b"\n", clear=b""):
    return b"".join(stage_bytes(i, eol, clear) for i in range(len(STAGES)))


class Lesson:
    """How to start the program under test: its command, its line end, and
    how long to allow (a program run through an emulator starts slowly)."""

    def __init__(self, emulator, program, eol, patience):
        self.emulator = list(emulator)
        self.command = self.emulator + [str(program)]
        self.native = not self.emulator
        self.eol = eol
        self.patience = patience

    def another(self, program):
        """The same, for another copy of the program (one from a package)."""
        return Lesson(self.emulator, program, self.eol, self.patience)

    def expected(self, clear=b""):
        return whole_lesson(self.eol, clear)

    def run(self, args=(), stdin=b"", **popen):
        """Runs the whole lesson. stdin is the bytes to feed it, a path to
        open (a directory too), a file, or None for `preexec_fn` to set up;
        stdout may be a path to write to."""
        if isinstance(stdin, Path):
            return self._run_opened(args, "stdin", stdin, os.O_RDONLY, stdin=stdin, **popen)
        if isinstance(popen.get("stdout"), Path):
            return self._run_opened(args, "stdout", popen["stdout"], os.O_WRONLY, stdin=stdin, **popen)
        if isinstance(stdin, bytes):
            popen["input"] = stdin
        elif stdin is not None:
            popen["stdin"] = stdin
        popen.setdefault("stdout", subprocess.PIPE)
        popen.setdefault("stderr", subprocess.PIPE)
        return subprocess.run(
            self.command + list(args),
            timeout=self.patience.run,
            check=False,
            **popen,
        )

    def _run_opened(self, args, stream, path, flags, **popen):
        descriptor = os.open(path, flags)
        try:
            return self.run(args, **dict(popen, **{stream: descriptor}))
        finally:
            os.close(descriptor)

    def start(self):
        """Starts the lesson with a pipe for its keys and one for its text."""
        process = subprocess.Popen(
            self.command,
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
        )
        return Running(self, process, process.stdout.fileno(), process.stdin.fileno())


class Patience:
    def __init__(self, run, output, quiet):
        self.run = run          # a whole run
        self.output = output    # for expected text to arrive
        self.quiet = quiet      # silence that shows the program is waiting


class Running:
    """A lesson in progress: read what it shows, check that it is waiting,
    press keys."""

    def __init__(self, lesson, process, screen_fd, keys_fd):
        self.lesson = lesson
        self.process = process
        self.screen_fd = screen_fd
        self.keys_fd = keys_fd
        self.shown = b""
        self._selector = selectors.DefaultSelector()
        self._selector.register(screen_fd, selectors.EVENT_READ)
        self._closed = False

    def _read(self, timeout):
        """One read of what is available, b"" at the end of the output,
        None if nothing came within the timeout."""
        if self._closed:
            return b""
        if not self._selector.select(timeout):
            return None
        try:
            data = os.read(self.screen_fd, 65536)
        except OSError:  # a pseudo-terminal whose other side has gone
            data = b""
        if not data:
            self._closed = True
        return data

    def read_exactly(self, size):
        """Reads until `size` more bytes have come, the output ends, or the
        patience runs out; returns what came."""
        deadline = time.monotonic() + self.lesson.patience.output
        got = b""
        while len(got) < size:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            data = self._read(left)
            if not data:
                break
            got += data
        self.shown += got
        return got

    def expect(self, data):
        got = self.read_exactly(len(data))
        assert got == data

    def assert_waiting(self):
        """The program is still running, writes nothing more, and (natively)
        sits in a read of its standard input."""
        extra = self._read(self.lesson.patience.quiet)
        if extra:
            self.shown += extra
        assert extra is None, f"wrote more while it should wait: {extra!r}"
        assert self.process.poll() is None, "ended where it should wait"
        if self.lesson.native:
            # A busy machine may not have run it into the read yet.
            deadline = time.monotonic() + self.lesson.patience.output
            while not blocked_reading_stdin(self.process.pid):
                assert time.monotonic() < deadline, "not waiting in a read of stdin"
                time.sleep(0.05)

    def press(self, keys):
        os.write(self.keys_fd, keys)

    def read_rest(self):
        """Reads until the output ends; returns what came."""
        rest = b""
        while True:
            data = self._read(self.lesson.patience.output)
            if not data:
                break
            rest += data
        self.shown += rest
        return rest

    def finish(self):
        """Reads the rest of the output and returns the exit status."""
        self.read_rest()
        return self.process.wait(timeout=self.lesson.patience.run)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self._selector.close()


def blocked_reading_stdin(pid):
    """True when the process sleeps inside read(0, ...): Linux shows the
    system call a blocked process is in, with its arguments."""
    with open(f"/proc/{pid}/syscall", encoding="ascii") as file:
        fields = file.read().split()
    read_call = {"x86_64": "0", "aarch64": "63"}.get(os.uname().machine)
    if read_call is None:
        return True
    return fields[0] == read_call and int(fields[1], 16) == 0
