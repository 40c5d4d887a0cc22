"""map-explore at a terminal: the prompt is shown when standard input is a
terminal, and only then (the pipe tests hold the exact bytes without it)."""

import os
import select
import subprocess
import termios
import time

import pytest

from lesson import Running

CRLF = b"\r\n"  # the terminal turns each line feed into a carriage return and line feed
PROMPT = b"roster> "
GREETING = b"map-explore: the lesson's roster of 6 students; type help, or quit to end."


@pytest.fixture
def terminal(explore):
    """map-explore with a pseudo-terminal as its keyboard and its screen."""
    main, side = os.openpty()
    attrs = termios.tcgetattr(side)
    attrs[3] &= ~termios.ECHO  # keep the typed lines out of the text compared
    termios.tcsetattr(side, termios.TCSANOW, attrs)
    process = subprocess.Popen(
        explore.command, stdin=side, stdout=side, stderr=subprocess.PIPE,
        start_new_session=True)
    os.close(side)
    running = Running(explore, process, main, main)
    yield running
    running.close()
    os.close(main)


def shows_next(terminal, data):
    """Reads until what the terminal was sent ends with `data`: the line
    editor echoes and redraws the line typed in bytes of its own."""
    deadline = time.monotonic() + terminal.lesson.patience.output
    while not terminal.shown.endswith(data) and time.monotonic() < deadline:
        if not terminal.read_exactly(1):
            break
    assert terminal.shown.endswith(data)


def test_a_terminal_gets_a_greeting_and_a_prompt_before_each_line(terminal):
    shows_next(terminal, PROMPT)
    assert terminal.shown.startswith(GREETING + CRLF)
    terminal.assert_waiting()
    terminal.press(b"roster.size();\n")
    shows_next(terminal, b"6" + CRLF + PROMPT)
    terminal.assert_waiting()
    terminal.press(b'roster.find("Bea Okon");\n')
    # find walks as lower_bound does, in libstdc++ and libc++ alike.
    shows_next(terminal, b'{"Bea Okon", \'A\'}' + CRLF
               + b'compared with "Milo Ferris", "Hanne Solberg", "Bea Okon"' + CRLF + PROMPT)
    terminal.assert_waiting()
    # The end of input (Ctrl-D) ends the session, and the shell's prompt
    # will start on a line of its own.
    terminal.press(b"\x04")
    assert terminal.finish() == 0
    assert terminal.shown.endswith(CRLF)
    assert terminal.process.stderr.read() == b""


def read_all(main):
    shown = b""
    while True:
        try:
            chunk = os.read(main, 4096)
        except OSError:
            return shown
        if not chunk:
            return shown
        shown += chunk


def read_until(main, data, patience):
    shown = b""
    deadline = time.monotonic() + patience
    while data not in shown and time.monotonic() < deadline:
        ready, _, _ = select.select([main], [], [], deadline - time.monotonic())
        if not ready:
            break
        shown += os.read(main, 4096)
    return shown


# The greeting and the prompts go to the terminal only: to standard output
# when it is the terminal, else to standard error when that is, else nowhere.
# The answers always go to standard output.
@pytest.mark.parametrize("screen", ["standard error", "nowhere"])
def test_the_prompt_goes_to_the_terminal_not_into_the_output(explore, screen):
    main, side = os.openpty()
    try:
        process = subprocess.Popen(
            explore.command, stdin=side, stdout=subprocess.PIPE,
            stderr=side if screen == "standard error" else subprocess.PIPE)
        shown = b""
        if screen == "standard error":
            # Typing only after the prompt keeps the terminal's echo of the
            # line from landing in the middle of the greeting.
            shown = read_until(main, PROMPT, explore.patience.output)
        os.write(main, b"roster.size();\n")
        time.sleep(0.3)
        os.write(main, b"\x04")
        stdout, stderr = process.communicate(timeout=explore.patience.run)
        os.close(side)
        side = None
        shown += read_all(main)
    finally:
        if side is not None:
            os.close(side)
        os.close(main)
    assert stdout == b"6\n"
    if screen == "standard error":
        assert GREETING in shown and PROMPT in shown
    else:
        assert stderr == b""
    assert process.returncode == 0