"""The four pauses: at each one the program has shown exactly the text so far
and sits waiting; each character typed ends one wait."""

import pytest

from lesson import WAITS, stage_bytes

# Each case is a session at the keyboard: at each stop, the stages of the
# lesson that must be on the screen by then, and the keys typed there.
SESSIONS = {
    "one key at each wait": [([0], b"k"), ([1], b"k"), ([2], b"k"), ([3], b"k")],
    # On a line-buffered console the learner types a letter and Enter; the
    # line end is a character too, so the grade changes at once.
    "a letter and its line end are two keys": [([0], b"y\n"), ([1, 2], b"\n"), ([3], b"\n")],
    "keys typed ahead are used one per wait": [([0], b"abc"), ([1, 2, 3], b"d")],
}


@pytest.mark.parametrize("session", SESSIONS.values(), ids=SESSIONS.keys())
def test_each_wait_shows_the_text_so_far_and_takes_one_key(lesson, running, session):
    for stages, keys in session:
        running.expect(b"".join(stage_bytes(stage, lesson.eol) for stage in stages))
        running.assert_waiting()
        running.press(keys)
    running.expect(stage_bytes(WAITS, lesson.eol))
    assert running.finish() == 0
    assert running.shown == lesson.expected()
