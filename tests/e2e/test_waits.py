"""The four pauses: at each one the program has shown exactly the text so far
and sits waiting for one character."""

from lesson import WAITS, stage_bytes


def test_each_wait_shows_the_text_so_far_and_takes_one_key(lesson, running):
    for wait in range(WAITS):
        running.expect(stage_bytes(wait, lesson.eol))
        running.assert_waiting()
        running.press(b"k")
    running.expect(stage_bytes(WAITS, lesson.eol))
    assert running.finish() == 0
    assert running.shown == lesson.expected()


def test_a_letter_and_its_line_end_are_two_keys(lesson, running):
    # On a line-buffered console the learner types a letter and Enter; the
    # line end is a character too, so the grade changes at once.
    running.expect(stage_bytes(0, lesson.eol))
    running.assert_waiting()
    running.press(b"y\n")
    running.expect(stage_bytes(1, lesson.eol) + stage_bytes(2, lesson.eol))
    running.assert_waiting()
    running.press(b"\n")
    running.expect(stage_bytes(3, lesson.eol))
    running.assert_waiting()
    running.press(b"\n")
    assert running.finish() == 0
    assert running.shown == lesson.expected()


def test_keys_typed_ahead_are_used_one_per_wait(lesson, running):
    running.expect(stage_bytes(0, lesson.eol))
    running.assert_waiting()
    running.press(b"abc")
    running.expect(b"".join(stage_bytes(i, lesson.eol) for i in (1, 2, 3)))
    running.assert_waiting()
    running.press(b"d")
    assert running.finish() == 0
    assert running.shown == lesson.expected()
