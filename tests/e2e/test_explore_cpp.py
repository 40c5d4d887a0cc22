"""map-explore --cpp: a session written out as a C++ program, compiled by g++
and by clang++ (with libstdc++ and with libc++) with every warning an error,
run, and compared with map-explore's own answers for the same statements,
less the lines that only its noting comparator can give."""

import shutil
import subprocess
from pathlib import Path

import pytest

HERE = Path(__file__).parent
FLAGS = ["-std=c++17", "-Wall", "-Wextra", "-Werror"]
# Each compiler, and the library that its program's at() message comes from.
COMPILERS = {
    "g++": (["g++"], "libstdc++"),
    "clang++": (["clang++"], "libstdc++"),
    "clang++ -stdlib=libc++": (["clang++", "-stdlib=libc++"], "libc++"),
}
# Lines that come from map-explore's comparator and its tree reader, which a
# plain map has not.
NOTED = (b"compared with ", b"moves: ", b"moves not shown: ", b"walked: ", b"walked not shown: ")


def answers(output):
    return [line for line in output.split(b"\n") if not line.startswith(NOTED)]


def program_for(explore, statements):
    result = explore.run(["--cpp"], stdin=statements)
    # A refused line is told of, and ends in status 1, as when it runs.
    run = explore.run(stdin=statements)
    assert result.stderr == run.stderr
    assert result.returncode == run.returncode
    return result.stdout


def build_and_run(compiler, source, folder):
    command = COMPILERS[compiler][0]
    if shutil.which(command[0]) is None:
        pytest.fail(f"{command[0]} is not installed")
    (folder / "roster-session.cpp").write_bytes(source)
    built = subprocess.run(command + FLAGS + ["-o", "roster-session", "roster-session.cpp"],
                           cwd=folder, capture_output=True, timeout=120, check=False)
    assert built.returncode == 0, built.stderr.decode(errors="replace")
    assert built.stderr == b"", "a warning"
    ran = subprocess.run([str(folder / "roster-session")], capture_output=True, timeout=20,
                         check=False)
    assert ran.stderr == b""
    assert ran.returncode == 0
    return ran.stdout


@pytest.fixture(scope="module")
def session_program(explore):
    return program_for(explore, (HERE / "explore_session.txt").read_bytes())


@pytest.mark.parametrize("compiler", COMPILERS)
def test_the_session_compiles_and_prints_map_explores_answers(
        explore, request, session_program, compiler, tmp_path):
    if explore.eol != b"\n":
        pytest.skip("the program is compiled here, for this machine")
    printed = build_and_run(compiler, session_program, tmp_path)
    library = COMPILERS[compiler][1]
    # The answers that map-explore gives when built with the same library...
    expected = (HERE / f"explore_session.{library}.out").read_bytes()
    assert answers(printed) == answers(expected)
    # ...and, when it is the library of the map-explore under test, its own.
    if library == request.config.getoption("--library"):
        session = (HERE / "explore_session.txt").read_bytes()
        assert answers(printed) == answers(explore.run(stdin=session).stdout)


def test_each_accepted_statement_is_written_as_typed_and_each_refused_one_as_a_comment(
        session_program):
    program = session_program.decode()
    main = program[program.index("int main()"):]
    # The lesson's six come first, added with the subscript.
    six = ["Tessa Quill", "Bea Okon", "Milo Ferris", "Hanne Solberg", "Kwame Ito", "Dario Venn"]
    assert [main.index(f'roster["{name}"] = ') for name in six] == sorted(
        main.index(f'roster["{name}"] = ') for name in six)
    for typed in ['roster . find ( "Say \\"hi\\" \\\\o/" )', 'roster.try_emplace("Ines Roth", \'\\\\\')',
                  'roster.at("Milo Ferris") = \'A\'', "roster.clear();", "displayRoster();"]:
        assert typed in main, typed
    assert ("    // Refused by map-explore: `fnd` is not a member"
            " that map-explore knows; did you mean `find`?\n"
            '    //   roster.fnd("Bea Okon");\n') in main
    assert "printHelp();" in main
    # Nothing after quit was read.
    assert main.rindex("roster.size()") < main.index("// quit")
    assert main.endswith("// quit: map-explore stopped reading here.\n    return 0;\n}\n")
    assert "compared with" in program.split("#include")[0]


# Lines that a careless writer would turn into a program that does not
# compile, or that does something else: with what map-explore answers.
FILL = b"".join(b'roster["Student %02d"] = \'C\';\n' % n for n in range(92))
HOSTILE = (
    b'roster["Who??=x"] = \'?\';\r\n'                     # a trigraph, in a C++17 program
    b'roster.find("Who???(");\n'
    b'roster["Ali \xe2\x80\xae\xd8\xb9"] = \'A\';\n'      # a right-to-left override
    b'roster.fnd("x") \\\n'                               # a comment that would run on
    b'roster.size();\n'
    b'roster.fnd("\xe2\x80\xae") \\   \n'
    b'roster.size();\n'
    b'roster.find("Bea\x00Okon");\n'                      # control bytes, not UTF-8
    b'roster["Caf\xe9\r"] = \'A\';\n'
    b'roster.find("*/ Bea");\n'
    + b"x" * 300 + b"\\\n"                                # too long
    + FILL                                                # with the two above, 100
    + b'roster["Zed One"] = \'A\';\n'                     # the roster is full
    b'roster.insert({"Zed One", \'A\'});\n'
    b'roster["Student 07"] = \'A\';\n'
    b'roster.erase("Student 00");\n'
    b'roster.try_emplace("Zed One", \'A\');\n'
    b'roster.at("Nobody");\n'
    b'roster.at("Zed One") = \'\\0\';\n'
    b"displayRoster();\n"
    b"\tquit \n"
    b'roster.clear();\n'
    b"roster.size()")


@pytest.mark.parametrize("compiler", ["g++", "clang++"])
def test_hostile_lines_still_give_a_program_with_map_explores_answers(
        explore, request, compiler, tmp_path):
    if explore.eol != b"\n":
        pytest.skip("the program is compiled here, for this machine")
    program = program_for(explore, HOSTILE)
    expected = explore.run(stdin=HOSTILE)
    # The full roster refused the two new names; nothing after quit ran.
    assert expected.stderr.count(b"the roster is full") == 2
    printed = build_and_run(compiler, program, tmp_path)
    if request.config.getoption("--library") == "libstdc++":
        assert answers(printed) == answers(expected.stdout)
    else:
        # Only at()'s message is the library's.
        def same(lines):
            return [line.split(b":")[0] for line in lines]
        assert same(answers(printed)) == same(answers(expected.stdout))
    assert b"roster.size()" not in program.split(b"// quit")[1]
    # Each bidirectional control is named, not written: in a name as C++
    # reads it, in a comment as map-explore's messages name it.
    assert b"\xe2\x80\xae" not in program
    assert program.count(b"\\u202E") == 1
    assert b'//   roster.fnd("U+202E") \\x5C' in program


def test_the_program_does_not_depend_on_how_the_lines_end(explore):
    lines = (HERE / "explore_session.txt").read_bytes()
    assert program_for(explore, lines) == program_for(explore, lines.replace(b"\n", b"\r\n"))


@pytest.mark.parametrize("compiler", ["g++", "clang++"])
def test_trailing_comments_trigraphs_and_refused_lines_give_a_program_that_compiles(
        explore, request, compiler, tmp_path):
    if explore.eol != b"\n":
        pytest.skip("the program is compiled here, for this machine")
    session = (HERE / "explore_cpp_hostile.txt").read_bytes()
    # program_for checks that --cpp exits 1, as the refused lines make the run.
    program = program_for(explore, session)
    expected = explore.run(stdin=session)
    assert expected.returncode == 1
    printed = build_and_run(compiler, program, tmp_path)
    if request.config.getoption("--library") == "libstdc++":
        assert answers(printed) == answers(expected.stdout)
    text = program.decode()
    # Each learner's comment stays a comment after its statement.
    assert "    printCount(roster.size()); // a trailing comment\n" in text
    assert "    printGrade(roster[\"Q\"] = 'B'); // x\n" in text
    # Each refused line's comment gives map-explore's own reason for it.
    reasons = [line.split(": ", 2)[2] for line in expected.stderr.decode().splitlines()]
    comments = [line.split("// Refused by map-explore: ", 1)[1] for line in text.splitlines()
                if "// Refused by map-explore: " in line]
    assert len(comments) == len(reasons) > 0
    for comment, reason in zip(comments, reasons):
        assert reason.endswith(comment), (reason, comment)
    assert "a name holds at most 40 bytes; this one has 66" in comments
    assert "line too long: a line holds at most 200 bytes" in comments


# The iterators' sessions, and each of their refusals in a session of its own.
from test_explore_iterators import MIXED, REFUSALS, SESSIONS  # noqa: E402

ITERATOR_SESSIONS = {
    **{name: [line for line, _, _ in session] for name, session in SESSIONS.items()},
    **MIXED,
    **{f"refused: {name}": [*before, line, after]
       for name, (before, line, _, after, _) in REFUSALS.items()},
}


# clang++ warns of more than g++ does: of an iterator set to itself, for one.
@pytest.mark.parametrize("compiler", ["g++", "clang++"])
@pytest.mark.parametrize("lines", ITERATOR_SESSIONS.values(), ids=ITERATOR_SESSIONS.keys())
def test_iterator_sessions_compile_and_print_map_explores_answers(
        explore, lines, compiler, tmp_path):
    if explore.eol != b"\n":
        pytest.skip("the program is compiled here, for this machine")
    statements = "".join(f"{line}\n" for line in lines).encode()
    program = program_for(explore, statements)
    printed = build_and_run(compiler, program, tmp_path)
    assert answers(printed) == answers(explore.run(stdin=statements).stdout)
    # Each refused use stays in the program as a comment that says why.
    refused = explore.run(stdin=statements).stderr.decode().splitlines()
    assert program.decode().count("// Refused by map-explore: ") == len(refused)
