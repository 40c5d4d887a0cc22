"""The lesson on a terminal: each listing starts on a cleared screen."""

import os
import subprocess
import termios

import pytest

from lesson import CLEAR, STAGES, WAITS, Running, stage_bytes

CRLF = b"\r\n"  # the terminal turns each line feed into a carriage return and line feed


@pytest.fixture
def terminal(lesson, request):
    """Runs the lesson with a pseudo-terminal as its keyboard and screen;
    the test's parameter is the TERM it runs with."""
    main, side = os.openpty()
    attrs = termios.tcgetattr(side)
    attrs[3] &= ~termios.ECHO  # keep the keys typed out of the text compared
    termios.tcsetattr(side, termios.TCSANOW, attrs)
    env = dict(os.environ, TERM=request.param)
    process = subprocess.Popen(
        lesson.command, stdin=side, stdout=side, stderr=subprocess.PIPE,
        env=env, start_new_session=True)
    os.close(side)
    running = Running(lesson, process, main, main)
    yield running
    running.close()
    os.close(main)


def screen(shown):
    """What a learner sees: the text written since the last clear."""
    return shown.rsplit(CLEAR, 1)[-1]


@pytest.mark.parametrize("terminal", ["xterm-256color"], indirect=True)
def test_each_listing_starts_on_a_cleared_screen(lesson, terminal):
    visible = b""
    for wait in range(WAITS):
        clears = STAGES[wait][1]
        stage = stage_bytes(wait, CRLF, CLEAR)
        terminal.expect(stage)
        visible = stage_bytes(wait, CRLF) if clears else visible + stage
        assert screen(terminal.shown) == visible
        terminal.assert_waiting()
        terminal.press(b"\n")
    terminal.expect(stage_bytes(WAITS, CRLF, CLEAR))
    assert terminal.finish() == 0
    assert terminal.process.stderr.read() == b""

    assert terminal.shown == lesson.expected(CLEAR).replace(b"\n", CRLF)
    assert terminal.shown.count(CLEAR) == 3
    for part in terminal.shown.split(CLEAR)[1:]:
        assert part.startswith(b"Bea Okon---->> A")
    assert screen(terminal.shown) == stage_bytes(WAITS, CRLF)


@pytest.mark.parametrize("terminal", ["dumb"], indirect=True)
def test_a_dumb_terminal_is_never_cleared(terminal):
    terminal.press(b"\n\n\n\n")
    assert terminal.finish() == 0
    assert terminal.shown == terminal.lesson.expected().replace(b"\n", CRLF)
