"""map-explore as a Unix command: --help and --version, an unknown option,
statement files named on the command line, and the exit statuses, the same
natively and for the exe under Wine."""

import pytest


def lines(explore, data):
    return data.split(explore.eol)


def test_help_shows_the_usage_the_keys_and_the_options(explore):
    result = explore.run(["--help"])
    assert result.returncode == 0
    assert result.stderr == b""
    shown = lines(explore, result.stdout)
    assert shown[0] == b"Usage: map-explore [FILE]..."
    text = b"\n".join(shown)
    for said in (b"--help", b"--version", b"Type help", b"Ctrl-C", b"Exit status"):
        assert said in text, said


def test_version_shows_the_projects_version(explore, request):
    version = request.config.getoption("--project-version")
    assert version, "run with --project-version=VERSION"
    result = explore.run(["--version"])
    assert result.stdout == b"map-explore " + version.encode() + explore.eol
    assert result.stderr == b""
    assert result.returncode == 0


@pytest.mark.parametrize("option", ["--bogus", "-x", "--help=me", "--versions"])
def test_an_unknown_option_is_one_line_and_status_2(explore, option):
    # Nothing runs: not even the statements on standard input.
    result = explore.run([option, "--version"], stdin=b"roster.size();\n")
    assert result.stdout == b""
    assert result.stderr == (b"map-explore: unknown option '" + option.encode()
                             + b"'; try 'map-explore --help'" + explore.eol)
    assert result.returncode == 2


# Each case: the files and what they hold, the names given to map-explore,
# and what it then writes and exits with. Files are named relative to the
# folder they are in, which Wine maps as it maps the folder.
FILE_CASES = {
    "two files in turn": (
        {"first.txt": b"roster.erase(\"Bea Okon\");\nroster.size();\n",
         "second.txt": b"roster.size();\nroster.empty();\n"},
        ["first.txt", "second.txt"], [b"1", b"5", b"5", b"false"], [], 0),
    "a refused line names its file and line": (
        {"first.txt": b"roster.size();\n",
         "second.txt": b"roster.size();\n\nroster.szie();\nroster.empty();\n"},
        ["first.txt", "second.txt"], [b"6", b"6", b"false"],
        [b"map-explore: second.txt:3: `roster.szie();`: `szie` is not a member that"
         b" map-explore knows; did you mean `size`?"], 1),
    "quit in a file ends the program": (
        {"first.txt": b"roster.size();\nquit\nroster.clear();\n", "second.txt": b"roster.size();\n"},
        ["first.txt", "second.txt"], [b"6"], [], 0),
    "a missing file is told of and the next still run": (
        {"first.txt": b"roster.size();\n"},
        ["first.txt", "missing.txt", "first.txt"], [b"6", b"6"],
        [b"map-explore: missing.txt: No such file or directory"], 1),
    "a name after -- is a file": (
        {"-x.txt": b"roster.size();\n"}, ["--", "-x.txt"], [b"6"], [], 0),
}


@pytest.mark.parametrize("files, names, answers, errors, status",
                         FILE_CASES.values(), ids=FILE_CASES.keys())
def test_files_run_in_turn_as_if_piped(explore, tmp_path, files, names, answers, errors, status):
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
    # The statements on standard input are not read when files are named.
    result = explore.run(names, stdin=b"roster.clear();\n", cwd=tmp_path)
    # The lines that name what a search compared, and how the tree
    # rebalanced, are left out.
    compared = [line for line in lines(explore, result.stdout)
                if not line.startswith((b"compared with ", b"moves: "))]
    assert compared == answers + [b""]
    assert lines(explore, result.stderr) == errors + [b""]
    assert result.returncode == status


def test_a_folder_given_as_a_file_is_one_line_and_status_1(explore, tmp_path):
    (tmp_path / "folder").mkdir()
    result = explore.run(["folder"], cwd=tmp_path)
    assert result.stdout == b""
    said = lines(explore, result.stderr)
    assert len(said) == 2 and said[1] == b"", said
    assert said[0].startswith(b"map-explore: folder: ")
    assert result.returncode == 1
