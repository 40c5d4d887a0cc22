"""The whole lesson through a pipe: the same bytes whatever its standard input
holds and whatever arguments it is given."""

import os
import random
import subprocess
from pathlib import Path

import pytest

MIB = 1 << 20


def close_stdin():
    os.close(0)


STDIN_CASES = {
    "empty pipe": dict(stdin=b""),
    "/dev/null": dict(stdin=subprocess.DEVNULL),
    "closed": dict(stdin=None, preexec_fn=close_stdin),
    "one key for four waits": dict(stdin=b"x"),
    "four line ends": dict(stdin=b"\n\n\n\n"),
    "more keys than waits": dict(stdin=b"keys " * 2000),
    "1 MiB of random bytes": dict(stdin=random.Random(7).randbytes(MIB)),
    "1 MiB of NUL bytes": dict(stdin=bytes(MIB)),
    "one 1 MiB line without a line end": dict(stdin=b"k" * MIB),
    "control characters and escape sequences": dict(
        stdin=bytes(range(32)) + b"\x7f\x1b[2J\x1b[6n\x1b]0;title\x07\x1bc\x9b31m\x03\x04\x1a"),
    "a directory": dict(stdin=Path(__file__).parent),
}


@pytest.mark.parametrize("case", STDIN_CASES.values(), ids=STDIN_CASES.keys())
def test_same_lesson_whatever_stdin_holds(lesson, case):
    result = lesson.run(**case)
    assert b"\x1b" not in result.stdout, "no terminal control on a pipe"
    assert result.stdout == lesson.expected()
    assert result.stderr == b""
    assert result.returncode == 0


ARGUMENT_CASES = {
    "a help flag": ["--help"],
    "a version flag and a number": ["--version", "42"],
    "empty, spaced and quoted": ["", "two words", '"quoted"', "-", "--"],
    "not plain ASCII": ["gr\u00e4de", "\u540d\u524d"],
    "not UTF-8": [b"\xff\xfe", b"caf\xe9", b"\xc3"],
    "a hundred": [f"arg{n}" for n in range(100)],
    "as many as the platform takes": "many",
}


@pytest.mark.parametrize("args", ARGUMENT_CASES.values(), ids=ARGUMENT_CASES.keys())
def test_arguments_change_nothing(lesson, request, args):
    if args == "many":
        args = [f"a{n}" for n in range(request.config.getoption("--max-args"))]
    result = lesson.run(args=args)
    assert result.stdout == lesson.expected()
    assert result.stderr == b""
    assert result.returncode == 0
