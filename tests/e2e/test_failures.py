"""A run whose text cannot be written says so and fails; it never hangs."""

import os
import signal
import subprocess
from pathlib import Path

import pytest


def close_stdout():
    os.close(1)


def write_error(lesson, cause):
    """The one line on standard error that ends a run whose output failed."""
    return b"map-lesson: write error: " + cause + lesson.eol


OUTPUT_CASES = {
    "a full disk": (dict(stdout=Path("/dev/full")), b"No space left on device"),
    "a closed output": (dict(stdout=None, preexec_fn=close_stdout), b"Bad file descriptor"),
}


@pytest.mark.parametrize("output, cause", OUTPUT_CASES.values(), ids=OUTPUT_CASES.keys())
@pytest.mark.parametrize("stdin", [b"", b"\n" * 4], ids=["no keys", "four keys"])
def test_a_failed_output_is_reported(lesson, output, cause, stdin):
    result = lesson.run(stdin=stdin, **output)
    assert result.stderr == write_error(lesson, cause)
    assert result.returncode == 1


def test_a_full_disk_stops_the_lesson_before_the_first_wait(lesson):
    # Nobody can read the prompts, so the program must not sit waiting for keys.
    with open("/dev/full", "wb") as full:
        process = subprocess.Popen(
            lesson.command, stdin=subprocess.PIPE, stdout=full, stderr=subprocess.PIPE)
    try:
        assert process.wait(timeout=lesson.patience.output) == 1
    finally:
        process.kill()
        process.stdin.close()
    assert process.stderr.read() == write_error(lesson, b"No space left on device")


def test_a_reader_that_leaves_early_does_not_hang_it(lesson):
    process = subprocess.Popen(
        lesson.command, stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    assert process.stdout.read(5) == b"Learn"
    process.stdout.close()
    status = process.wait(timeout=lesson.patience.run)
    stderr = process.stderr.read()
    if status == -signal.SIGPIPE:
        assert stderr == b""
    else:
        # The whole text may already sit in the pipe when the reader leaves;
        # if not, the failed write is reported (Windows calls it EINVAL).
        assert status in (0, 1)
        if status == 0:
            assert stderr == b""
        else:
            assert stderr in (write_error(lesson, b"Broken pipe"),
                              write_error(lesson, b"Invalid argument"))
