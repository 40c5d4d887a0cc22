"""Running out of memory at any point of the lesson ends it with a message and
status 1, never an abort, and keeps the text already written."""

import os

import pytest


def test_every_allocation_failure_ends_with_a_message(lesson, request):
    """Makes each allocation of the run fail in turn, until one run needs no
    more allocations than it gets and so completes."""
    preload = request.config.getoption("--fail-new")
    assert preload, "run with --fail-new=LIBRARY"
    whole = lesson.expected()
    for nth in range(1, 500):
        env = dict(os.environ, LD_PRELOAD=preload, FAIL_NEW_AT=str(nth))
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
