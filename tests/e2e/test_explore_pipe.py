"""map-explore through a pipe or from files: a whole session's exact bytes,
lines that are refused in one line that names the line and its reason and
change nothing, the full roster, random bytes, an output that cannot be
written, and the options and exit statuses of a Unix command."""

import os
import random
import re
from pathlib import Path

import pytest

from lesson import LIST_ADDED

HERE = Path(__file__).parent
# displayRoster(); on the lesson's six: the listing, and its walk through the
# tree, down each of its 5 edges once and up once.
LIST_WALKED = LIST_ADDED.encode() + b"walked: 6 entries in name order, 10 hops along the tree's 5 edges\n"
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
    errors = (HERE / "explore_session.err").read_bytes()
    if request.config.getoption("--page-input"):
        # The page shows each statement beside its answer, and no line number.
        errors = re.sub(rb"^map-explore: line \d+: ", b"map-explore: ", errors, flags=re.M)
        assert result.stderr == errors
        assert result.returncode == 0
        return
    assert result.stderr == text(explore, errors)
    # The session has refused lines.
    assert result.returncode == 1


def refused(number, shown, reason):
    return b"map-explore: line %d: `%s`: %s\n" % (number, shown, reason)


# Each line, what the one line on standard error shows of it, and the reason
# it gives.
NAME_UTF8 = b"a name is UTF-8 text, and \\x%s is not"
NO_CONTROL = b"a name holds no control character"
ONE_GRADE = b"a grade is one printable ASCII character"
BAD_LINES = {
    "a NUL byte": (b'roster.find("Bea\x00Okon");', b'roster.find("Bea\\x00Okon");', NO_CONTROL),
    "a NUL byte after the statement": (b"roster.size();\x00", b"roster.size();\\x00",
                                       b"a control character (\\x00) has no place here"),
    "an arrow key": (b"roster.size();\x1b[A", b"roster.size();\\x1B[A",
                     b"a control character (\\x1B) has no place here"),
    "a byte that is not UTF-8": (b'roster["Caf\xe9"] = \'A\';', b'roster["Caf\\xE9"] = \'A\';',
                                 NAME_UTF8 % b"E9"),
    "a lone UTF-8 lead byte": (b'roster["Zo\xc3"] = \'A\';', b'roster["Zo\\xC3"] = \'A\';',
                               NAME_UTF8 % b"C3"),
    "a missing quote": (b'roster["Zoe] = \'A\';', b'roster["Zoe] = \'A\';',
                        b'a name needs its closing "'),
    "a stray }": (b'roster.insert({"Zoe", \'A\'}});', b'roster.insert({"Zoe", \'A\'}});',
                  b"expected `)`"),
    "a missing )": (b'roster.find("Bea Okon";', b'roster.find("Bea Okon";', b"expected `)`"),
    "no parentheses": (b"roster.size", b"roster.size", b"expected `(`"),
    "a 41-byte name": (b'roster["' + b"n" * 41 + b'"];', b'roster["' + b"n" * 41 + b'"];',
                       b"a name holds at most 40 bytes; this one has 41"),
    "a 46-byte name": (b'roster["' + b"n" * 46 + b'"];', b'roster["' + b"n" * 46 + b'"];',
                       b"a name holds at most 40 bytes; this one has 46"),
    "an empty name": (b'roster[""] = \'A\';', b'roster[""] = \'A\';',
                      b"a name holds at least one character"),
    "a tab in a name": (b'roster["Zo\te"];', b'roster["Zo\\x09e"];', NO_CONTROL),
    "an escape sequence in a name": (b'roster["\x1b[2J"];', b'roster["\\x1B[2J"];', NO_CONTROL),
    "a C1 control in a name": (b'roster["\xc2\x9b2J"];', b'roster["\\xC2\\x9B2J"];', NO_CONTROL),
    "an escape that C++ has but names do not": (b'roster["Zo\\ne"];', b'roster["Zo\\ne"];',
                                                b'a name takes only the escapes `\\"` and `\\\\`'),
    "a grade of two letters": (b'roster["Zoe"] = \'AB\';', b'roster["Zoe"] = \'AB\';', ONE_GRADE),
    "a grade in double quotes": (b'roster["Zoe"] = "A";', b'roster["Zoe"] = "A";',
                                 b"expected a grade in single quotes, such as 'A'"),
    "a grade that is not ASCII": (b'roster["Zoe"] = \'\xc3\xa9\';',
                                  b'roster["Zoe"] = \'\xc3\xa9\';', ONE_GRADE),
    "a grade without its quote": (b'roster["Zoe"] = \'A', b'roster["Zoe"] = \'A',
                                  b"a grade needs its closing '"),
    "a mistyped member": (b'roster.szie();', b'roster.szie();',
                          b"`szie` is not a member that map-explore knows; did you mean `size`?"),
    "an unknown member": (b'roster.nope();', b'roster.nope();',
                          b"`nope` is not a member that map-explore knows; type help"),
    "a mistyped map": (b'rooster.size();', b'rooster.size();',
                       b"`rooster` is not a name that map-explore knows; did you mean `roster`?"),
    "C++, but not a form": (b'roster.try_emplace("Bob")', b'roster.try_emplace("Bob")',
                            b"this is C++, but not one of the forms that help lists"),
    "a member no form has": (b"roster.begin();", b"roster.begin();",
                             b"this is C++, but not one of the forms that help lists"),
    "an arrow for a dot": (b"roster->size();", b"roster->size();", b"expected `[` or `.`"),
    "two statements": (b"roster.clear(); roster.size();", b"roster.clear(); roster.size();",
                       b"one statement a line"),
    "more after a statement": (b"help me", b"help me", b"expected the end of the statement"),
    "a long line cut at 60 bytes": (
        b'roster.find("' + "\u00e9".encode() * 30 + b'x");',
        b'roster.find("' + "\u00e9".encode() * 23 + b"...",
        b"a name holds at most 40 bytes; this one has 61"),
}


@pytest.mark.parametrize("line, shown, reason", BAD_LINES.values(), ids=BAD_LINES.keys())
def test_a_bad_line_is_refused_in_one_line_with_its_reason_and_changes_nothing(
        explore, line, shown, reason):
    result = explore.run(stdin=b"roster.size();\n" + line + b"\ndisplayRoster();\n")
    assert result.stderr == text(explore, refused(2, shown, reason))
    assert result.stdout == text(explore, b"6\n" + LIST_WALKED)
    assert result.returncode == 1


# Habits from other languages and from slides, each refused with the fault
# it really is: the line, and the reason.
HABITS = {
    "a name in single quotes": (b"roster['Bea Okon'];",
                                b"a name goes in double quotes; single quotes hold a grade"),
    "== after a statement": (b"roster[\"Bea Okon\"] == 'A';",
                             b"`==` after a whole statement: a statement ends at `;`"),
    "+ after a statement": (b"roster.count(\"Bea Okon\") + roster.size();",
                            b"`+` after a whole statement: a statement ends at `;`"),
    "curly quotes": ("roster.erase(\u201cBea Okon\u201d);".encode(),
                     "`\u201c` is a curly quote: use straight quotes".encode()),
    "a curly single quote": ("roster[\"Bea Okon\"] = \u2018A\u2019;".encode(),
                             "`\u2018` is a curly quote: use straight quotes".encode()),
    ";;": (b"roster.size();;", b"`;;` makes an empty statement: one `;` ends a statement"),
    "two statements": (b"roster.size(); roster.empty();", b"one statement a line"),
    "QUIT": (b"QUIT", b"`QUIT`: C++ tells capitals from small letters; did you mean `quit`?"),
    "Roster": (b"Roster.size();",
               b"`Roster`: C++ tells capitals from small letters; did you mean `roster`?"),
    "a bare roster": (b"roster", b"`roster` alone is the map: try displayRoster(); or roster.size();"),
    "a grade of two characters": (b"roster[\"Bea Okon\"] = 'AB';", ONE_GRADE),
    "a comment of C's kind": (b"roster.size(); /* the size */",
                              b"map-explore takes `//` comments, to the end of the line, not `/*`"),
    "at() with a name for a grade": (b'roster.at("Bea Okon") = "A";',
                                     b"expected a grade in single quotes, such as 'A'"),
}


@pytest.mark.parametrize("line, reason", HABITS.values(), ids=HABITS.keys())
def test_a_habit_from_elsewhere_is_refused_with_the_real_fault(explore, line, reason):
    result = explore.run(stdin=b"roster.size();\n" + line + b"\ndisplayRoster();\n")
    assert result.stderr == text(explore, refused(2, line, reason))
    assert result.stdout == text(explore, b"6\n" + LIST_WALKED)
    assert result.returncode == 1


# Lines that are no error: they do nothing, or end the program as quit does.
# Each is put between two roster.size(); the answers leave out the lines
# that name what a search compared and how the tree rebalanced.
QUIET_LINES = {
    "an empty line": (b"", [b"6", b"6"]),
    "spaces and a tab": (b"  \t ", [b"6", b"6"]),
    "a comment alone": (b"// the roster's size", [b"6", b"6"]),
    "a statement and a comment": (b"roster.empty(); // none?", [b"6", b"false", b"6"]),
    "a subscript and a comment": (b"roster[\"Ann Lee\"] = 'B'; // comment", [b"6", b"'B'", b"7"]),
    "exit": (b"exit", [b"6"]),
    "quit()": (b"quit();", [b"6"]),
    "exit()": (b"exit()", [b"6"]),
}


def test_help_with_brackets_is_help_as_at_pythons_prompt(explore):
    result = explore.run(stdin=b"help()\n")
    assert result.stdout == explore.run(stdin=b"help\n").stdout
    assert b"roster.find(" in result.stdout
    assert result.stderr == b""
    assert result.returncode == 0


@pytest.mark.parametrize("line, answers", QUIET_LINES.values(), ids=QUIET_LINES.keys())
def test_a_blank_line_or_a_comment_is_no_error_and_exit_ends(explore, line, answers):
    result = explore.run(stdin=b"roster.size();\n" + line + b"\nroster.size();\n")
    got = [answer for answer in lines_in(result.stdout, explore.eol)
           if not answer.startswith((b"compared with ", b"moves: "))]
    assert got == answers + [b""]
    assert result.stderr == b""
    assert result.returncode == 0


TOO_LONG = b"map-explore: line 1: line too long: a line holds at most 200 bytes\n"
BOM = b"\xef\xbb\xbf"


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
    # A byte-order mark counts for nothing: a line of 200 bytes after it runs
    # whole, and one longer is refused as without it.
    "a byte-order mark and 200 bytes": (BOM + b" " * 186 + b"roster.size();\n", b"6\n", b""),
    "a byte-order mark and 201 bytes": (
        BOM + padded(b"roster.clear();", 201) + b"\nroster.size();\n", b"6\n", TOO_LONG),
    "a byte-order mark and 300 bytes": (
        BOM + b"roster.clear(); //" + b"0" * 300 + b"\nroster.size();\n", b"6\n", TOO_LONG),
    "a byte-order mark, 211 bytes and an operator at the end": (
        BOM + padded(b'roster.erase("Bea Okon")', 207) + b"== 1\nroster.size();\n", b"6\n",
        TOO_LONG),
}


@pytest.mark.parametrize("how", ["pipe", "file", "--cpp"])
@pytest.mark.parametrize("stdin, stdout, stderr", LONG_LINES.values(), ids=LONG_LINES.keys())
def test_a_line_over_200_bytes_is_refused_whole(explore, tmp_path, how, stdin, stdout, stderr):
    if how == "file":
        # A file's lines are named by the file.
        (tmp_path / "lines.txt").write_bytes(stdin)
        result = explore.run(["lines.txt"], cwd=tmp_path)
        stderr = stderr.replace(b"map-explore: line ", b"map-explore: lines.txt:")
    else:
        result = explore.run(["--cpp"] if how == "--cpp" else [], stdin=stdin)
    # --cpp refuses the lines that a session refuses, and writes the program.
    if how != "--cpp":
        assert result.stdout == text(explore, stdout)
    assert result.stderr == text(explore, stderr)
    assert result.returncode == (1 if stderr else 0)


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


FULL = b"map-explore: line %d: the roster is full (100 entries); nothing was inserted\n"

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
    # 94 lines fill it, line 95 asks its size, and each insert is refused.
    assert result.stderr == text(explore, b"".join(FULL % (96 + n) for n in range(len(INSERTS))))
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
    assert result.returncode == 1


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
    rb"map-explore: line \d+: (?:`[^\x00-\x1f\x7f]*`: [^\x00-\x1f\x7f]+"
    rb"|line too long: a line holds at most 200 bytes"
    rb"|the roster is full \(100 entries\); nothing was inserted)")


def test_random_bytes_give_only_answers_and_error_lines(explore):
    data = random.Random(19).randbytes(MIB)
    result = explore.run(stdin=data)
    assert result.returncode == 1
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
