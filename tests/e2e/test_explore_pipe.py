"""map-explore through a pipe: a whole session's exact bytes, lines that are
refused in one line and change nothing, the full roster, random bytes and an
output that cannot be written."""

import os
import random
import re
from pathlib import Path

import pytest

from lesson import LIST_ADDED

HERE = Path(__file__).parent
MIB = 1 << 20


def text(explore, data):
    """Expected text with the program's line end."""
    return data.replace(b"\n", explore.eol)


def lines_in(data, eol):
    return [bytes(line) for line in data.split(eol)]


@pytest.mark.parametrize("line_end", [b"\n", b"\r\n"], ids=["LF", "CR LF"])
def test_a_session_gives_the_fixture_bytes(explore, request, line_end):
    # The names each search compares are the library's: the session's
    # expected output is the one for the library the program is built with.
    library = request.config.getoption("--library")
    session = (HERE / "explore_session.txt").read_bytes().replace(b"\n", line_end)
    result = explore.run(stdin=session)
    assert result.stdout == text(explore, (HERE / f"explore_session.{library}.out").read_bytes())
    assert result.stderr == text(explore, (HERE / "explore_session.err").read_bytes())
    assert result.returncode == 0


def not_understood(shown):
    return b"map-explore: not understood: " + shown + b"; type help\n"


# Each line, and what the one line on standard error shows of it.
BAD_LINES = {
    "a NUL byte": (b'roster.find("Bea\x00Okon");', b'roster.find("Bea\\x00Okon");'),
    "a NUL byte after the statement": (b"roster.size();\x00", b"roster.size();\\x00"),
    "a byte that is not UTF-8": (b'roster["Caf\xe9"] = \'A\';', b'roster["Caf\\xE9"] = \'A\';'),
    "a lone UTF-8 lead byte": (b'roster["Zo\xc3"] = \'A\';', b'roster["Zo\\xC3"] = \'A\';'),
    "a missing quote": (b'roster["Zoe] = \'A\';', b'roster["Zoe] = \'A\';'),
    "a stray }": (b'roster.insert({"Zoe", \'A\'}});', b'roster.insert({"Zoe", \'A\'}});'),
    "a 41-byte name": (b'roster["' + b"n" * 41 + b'"];', b'roster["' + b"n" * 41 + b'"];'),
    "an empty name": (b'roster[""] = \'A\';', b'roster[""] = \'A\';'),
    "a tab in a name": (b'roster["Zo\te"];', b'roster["Zo\\x09e"];'),
    "an escape sequence in a name": (b'roster["\x1b[2J"];', b'roster["\\x1B[2J"];'),
    "a C1 control in a name": (b'roster["\xc2\x9b2J"];', b'roster["\\xC2\\x9B2J"];'),
    "an escape that C++ has but names do not": (b'roster["Zo\\ne"];', b'roster["Zo\\ne"];'),
    "a grade of two letters": (b'roster["Zoe"] = \'AB\';', b'roster["Zoe"] = \'AB\';'),
    "a grade in double quotes": (b'roster["Zoe"] = "A";', b'roster["Zoe"] = "A";'),
    "a grade that is not ASCII": (b'roster["Zoe"] = \'\xc3\xa9\';', b'roster["Zoe"] = \'\xc3\xa9\';'),
    "an unknown member": (b'roster.fnd("Bea Okon");', b'roster.fnd("Bea Okon");'),
    "two statements": (b"roster.clear(); roster.size();", b"roster.clear(); roster.size();"),
    "an empty line": (b"", b""),
    "a long line cut at 60 bytes": (
        b'roster.find("' + "\u00e9".encode() * 30 + b'x");',
        b'roster.find("' + "\u00e9".encode() * 23),
}


@pytest.mark.parametrize("line, shown", BAD_LINES.values(), ids=BAD_LINES.keys())
def test_a_bad_line_is_refused_in_one_line_and_changes_nothing(explore, line, shown):
    result = explore.run(stdin=line + b"\ndisplayRoster();\n")
    assert result.stderr == text(explore, not_understood(shown))
    assert result.stdout == text(explore, LIST_ADDED.encode())
    assert result.returncode == 0


TOO_LONG = b"map-explore: line too long (over 200 bytes); type help\n"


def padded(statement, size):
    """The statement with spaces after it, `size` bytes in all."""
    return statement + b" " * (size - len(statement))


LONG_LINES = {
    "200 bytes": (padded(b"roster.size();", 200) + b"\n", b"6\n", b""),
    "200 bytes and CR LF": (padded(b"roster.size();", 200) + b"\r\n", b"6\n", b""),
    "201 bytes, then good lines": (
        padded(b"roster.clear();", 201) + b"\nroster.size();\nroster.empty();\n",
        b"6\nfalse\n", TOO_LONG),
    "1 MiB without a line end": (b"roster.clear();" + b"x" * MIB, b"", TOO_LONG),
    "1 MiB, then a good line": (b"y" * MIB + b"\nroster.size();\n", b"6\n", TOO_LONG),
}


@pytest.mark.parametrize("stdin, stdout, stderr", LONG_LINES.values(), ids=LONG_LINES.keys())
def test_a_line_over_200_bytes_is_refused_whole(explore, stdin, stdout, stderr):
    result = explore.run(stdin=stdin)
    assert result.stdout == text(explore, stdout)
    assert result.stderr == text(explore, stderr)
    assert result.returncode == 0


def test_a_last_line_without_a_line_end_is_answered(explore):
    result = explore.run(stdin=b'roster.erase("Bea Okon");\nroster.size()')
    assert lines_in(result.stdout, explore.eol)[-2:] == [b"5", b""]
    assert result.stderr == b""
    assert result.returncode == 0


def test_quit_ends_the_session(explore):
    result = explore.run(stdin=b"roster.size();\nquit\nroster.clear();\nroster.size();\n")
    assert result.stdout == text(explore, b"6\n")
    assert result.stderr == b""
    assert result.returncode == 0


FULL = b"map-explore: the roster is full (100 entries); nothing was inserted\n"

# Every statement that would insert a missing name.
INSERTS = [
    b'roster["Zed One"] = \'A\';',
    b'roster["Zed One"];',
    b'roster.insert({"Zed One", \'A\'});',
    b'roster.insert_or_assign("Zed One", \'A\');',
    b'roster.emplace("Zed One", \'A\');',
    b'roster.try_emplace("Zed One", \'A\');',
]


def test_a_full_roster_refuses_a_new_name_and_takes_the_others(explore):
    # The six students and 94 more make 100.
    fill = b"".join(b'roster["Student %02d"] = \'C\';\n' % n for n in range(94))
    after = b"".join(line + b"\n" for line in INSERTS) + (
        b'roster["Student 07"] = \'A\';\n'
        b'roster.insert({"Bea Okon", \'B\'});\n'
        b'roster.count("Zed One");\n'
        b"roster.size();\n"
        b'roster.erase("Student 00");\n'
        b'roster["Zed One"] = \'A\';\n'
        b"roster.size();\n")
    result = explore.run(stdin=fill + b"roster.size();\n" + after)
    assert result.stderr == text(explore, FULL * len(INSERTS))
    answers = [line for line in lines_in(result.stdout, explore.eol)
               if not line.startswith((b"compared with ", b"moves: "))]
    assert answers[94:] == [
        b"100",
        b"'A'",
        b'{{"Bea Okon", \'A\'}, false}',
        b"0",
        b"100",
        b"1",
        b"'A'",
        b"100",
        b"",
    ]
    assert result.returncode == 0


# What a line of the output may be: an answer, a compared line, a moves line,
# a line of a listing or of help; and of standard error, one of the error lines.
NAME = rb'"(?:[^"\\\x00-\x1f\x7f]|\\["\\])+"'
MOVE = (rb"(?:attach " + NAME + rb" (?:(?:left|right) of " + NAME + rb"|as root)|recolor " + NAME
        + rb" (?:red|black)|rotate (?:left|right) at " + NAME + rb"|unlink " + NAME + rb"|replace "
        + NAME + rb" with " + NAME + rb")")
GRADE = rb"'(?:[ -&(-\[\]-~]|\\['\\0])'"
ENTRY = rb"\{" + NAME + rb", " + GRADE + rb"\}"
ANSWER = re.compile(
    rb"\d+|" + GRADE + b"|" + ENTRY + rb"|roster\.end\(\)|true|false|\{" + ENTRY
    + rb", (?:true|false)\}|std::out_of_range: map::at.*|compared with " + NAME
    + b"(?:, " + NAME + rb")*|moves: " + MOVE + rb"(?:; " + MOVE + rb")*"
    + rb"|.*---->> [\x00 -~]|The class size is \d+|")
ERROR = re.compile(
    rb"map-explore: (?:not understood: [^\x00-\x1f\x7f]*; type help"
    rb"|line too long \(over 200 bytes\); type help"
    rb"|the roster is full \(100 entries\); nothing was inserted)")


def test_random_bytes_give_only_answers_and_error_lines(explore):
    data = random.Random(19).randbytes(MIB)
    result = explore.run(stdin=data)
    assert result.returncode == 0
    assert result.stderr, "random bytes are not all understood"
    for line in lines_in(result.stdout, explore.eol)[:-1]:
        assert ANSWER.fullmatch(line), line
    errors = lines_in(result.stderr, explore.eol)
    assert errors[-1] == b""
    for line in errors[:-1]:
        assert ERROR.fullmatch(line), line


def close_stdout():
    os.close(1)


OUTPUT_CASES = {
    "a full disk": (dict(stdout=Path("/dev/full")), b"No space left on device"),
    "a closed output": (dict(stdout=None, preexec_fn=close_stdout), b"Bad file descriptor"),
}


@pytest.mark.parametrize("output, cause", OUTPUT_CASES.values(), ids=OUTPUT_CASES.keys())
def test_a_failed_output_is_reported_in_one_line(explore, output, cause):
    result = explore.run(stdin=b"roster.size();\n" * 3, **output)
    assert result.stderr == text(explore, b"map-explore: write error: " + cause + b"\n")
    assert result.returncode == 1
