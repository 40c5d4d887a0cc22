"""A run whose text cannot be written says so and fails; it never hangs."""

import os
import signal
import subprocess

import pytest


def close_stdout():
    os.close(1)


def test_a_full_disk_is_reported(lesson):
    with open("/dev/full", "wb") as full:
        result = lesson.run(stdout=full)
    assert result.stderr == b"map-lesson: write error: No space left on device\n"
    assert result.returncode == 1


def test_a_closed_output_is_reported(lesson):
    result = lesson.run(stdout=None, preexec_fn=close_stdout)
    assert result.stderr == b"map-lesson: write error: Bad file descriptor\n"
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
    assert process.stderr.read() == b"map-lesson: write error: No space left on device\n"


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
        # The whole text may already sit in the pipe when the reader leaves.
        assert status in (0, 1)
        assert stderr in (b"", b"map-lesson: write error: Broken pipe\n")
        assert (status == 1) == (stderr != b"")


@pytest.fixture
def failing_allocation(request):
    library = request.config.getoption("--fail-new")
    if not library:
        pytest.skip("needs the allocation-failure library (--fail-new)")
    return library


def test_every_allocation_failure_ends_with_a_message(lesson, failing_allocation):
    """Makes each allocation of the run fail in turn, until one run needs no
    more allocations than it gets and so completes."""
    whole = lesson.expected()
    for nth in range(1, 500):
        env = dict(os.environ, LD_PRELOAD=failing_allocation, FAIL_NEW_AT=str(nth))
        result = lesson.run(env=env)
        if result.returncode == 0:
            break
        assert result.stderr == b"map-lesson: std::bad_alloc\n", f"allocation {nth}"
        assert result.returncode == 1, f"allocation {nth}"
        # What was written before the failure arrives whole and unchanged.
        assert whole.startswith(result.stdout), f"allocation {nth}"
    else:
        pytest.fail("the lesson never completed")
    assert nth > 1, "the shim never made an allocation fail"
    assert result.stdout == whole
    assert result.stderr == b""
