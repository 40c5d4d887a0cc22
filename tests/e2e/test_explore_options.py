"""map-explore as a Unix command: --help and --version, an unknown option,
statement files named on the command line, and the exit statuses, the same
natively and for the exe under Wine."""

import os
import subprocess
import time
from pathlib import Path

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


@pytest.mark.parametrize("args, stdin, name", [
    (["folder"], b"", b"folder"),
    ([], "folder", b"standard input"),
    (["--cpp", "-"], "folder", b"standard input"),
], ids=["named", "as standard input", "as - for --cpp"])
def test_a_folder_given_as_a_file_is_one_line_and_status_1(explore, tmp_path, args, stdin, name):
    (tmp_path / "folder").mkdir()
    if isinstance(stdin, str):
        if not explore.native:
            pytest.skip("a folder opened as standard input is this machine's")
        stdin = tmp_path / stdin
    result = explore.run(args, stdin=stdin, cwd=tmp_path)
    if "--cpp" not in args:
        assert result.stdout == b""
    said = lines(explore, result.stderr)
    assert len(said) == 2 and said[1] == b"", said
    assert said[0].startswith(b"map-explore: " + name + b": ")
    assert result.returncode == 1


FULL = Path("/dev/full")
BOM = b"\xef\xbb\xbf"

# Each option and status as the manual gives them: the arguments, the input
# (a file of that name is written when the arguments name one), where the
# output goes, the first line of what it writes, its one line of error (a
# start of it) and its status.
OPTION_CASES = {
    "-h is --help": (["-h"], b"", None, b"Usage: map-explore [FILE]...", b"", 0),
    "- reads standard input": (["-"], b"roster.size();\n", None, b"6", b"", 0),
    "- between files": (["first.txt", "-"], b"roster.empty();\n", None, b"6", b"", 0),
    "- with a refused line": (["-"], b"roster.szie();\n", None, b"",
                              b"map-explore: line 1: `roster.szie();`", 1),
    "--help into a full disk": (["--help"], b"", FULL, None,
                                b"map-explore: write error: ", 1),
    "--version into a full disk": (["--version"], b"", FULL, None,
                                   b"map-explore: write error: ", 1),
    "answers into a full disk": ([], b"roster.size();\n", FULL, None,
                                 b"map-explore: write error: ", 1),
    "--cpp into a full disk": (["--cpp"], b"roster.size();\n", FULL, None,
                               b"map-explore: write error: ", 1),
    "--cpp with a refused line": (["--cpp"], b"roster.szie();\n", None,
                                  b"// roster-session.cpp: a session of map-explore, the lesson's"
                                  b" roster with", b"map-explore: line 1: `roster.szie();`", 1),
    "--cpp of a missing file": (["--cpp", "missing.txt", "first.txt"], b"", None,
                                b"// roster-session.cpp: a session of map-explore, the lesson's"
                                b" roster with", b"map-explore: missing.txt: ", 1),
    "--json of a file": (["--json", "first.txt"], b"", None, None, b"", 0),
    "--json with a refused line": (["--json"], b"roster.szie();\n", None, None, b"", 1),
    "--json with --cpp": (["--json", "--cpp"], b"", None, b"",
                          b"map-explore: --json and --cpp cannot go together", 2),
    "--json with --cost": (["--cost=10", "--json"], b"", None, b"",
                           b"map-explore: --cost=10 and --json cannot go together", 2),
    "a byte-order mark that starts a file": (["bom.txt"], b"", None, b"6", b"", 0),
    "a byte-order mark that starts the input": ([], BOM + b"roster.size();\n", None, b"6", b"",
                                                 0),
    "a byte-order mark on a later line": ([], b"\nroster.size();" + BOM + b"\n", None, b"",
                                          b"map-explore: line 2: ", 1),
    "exit(0) ends as quit does": ([], b"roster.size();\nexit(0);\nroster.size();\n", None, b"6",
                                  b"", 0),
    # Options that cannot go together: one line, status 2, and nothing runs.
    "--cost=N with a FILE": (["--cost=10", "first.txt"], b"", None, b"",
                             b"map-explore: --cost=10 and the FILE first.txt cannot go together;"
                             b" try 'map-explore --help'", 2),
    "--csv with -": (["--csv", "-"], b"roster.size();\n", None, b"",
                     b"map-explore: --csv and the FILE - cannot go together", 2),
    "--csv with --cpp": (["--csv", "--cpp"], b"roster.size();\n", None, b"",
                         b"map-explore: --csv and --cpp cannot go together", 2),
    "--cpp with --cost": (["--cpp", "--cost=5"], b"roster.size();\n", None, b"",
                          b"map-explore: --cpp and --cost=5 cannot go together", 2),
    "--help with --cpp and --cost": (["--help", "--cpp", "--cost"], b"", None,
                                     b"Usage: map-explore [FILE]...", b"", 0),
    "--cost with --csv": (["--cost=1", "--csv"], b"", None, b"container,n,hit_mean,hit_max,"
                          b"miss_mean,miss_max,height,bytes_per_entry,ns_per_lookup", b"", 0),
}


@pytest.mark.parametrize("args, stdin, output, first, error, status", OPTION_CASES.values(),
                         ids=OPTION_CASES.keys())
def test_options_and_statuses(explore, tmp_path, args, stdin, output, first, error, status):
    if output == FULL and not explore.native:
        pytest.skip("/dev/full is this machine's")
    (tmp_path / "first.txt").write_bytes(b"roster.size();\n")
    (tmp_path / "bom.txt").write_bytes(BOM + b"roster.size();\n")
    popen = {"stdout": output} if output else {}
    result = explore.run(args, stdin=stdin, cwd=tmp_path, **popen)
    if first is not None:
        assert lines(explore, result.stdout)[0] == first
    said = lines(explore, result.stderr)
    if error:
        assert len(said) == 2 and said[0].startswith(error), said
    else:
        assert said == [b""]
    assert result.returncode == status


def test_help_fits_80_columns(explore):
    shown = lines(explore, explore.run(["--help"]).stdout)
    assert [line for line in shown if len(line) > 80] == []


def peak_resident(explore, args, path):
    """The program's run on the file: its status, its standard error, and
    its peak resident memory in kB, as Linux keeps it, read until the
    program ends (its high-water mark only ever grows)."""
    process = subprocess.Popen(explore.command + args + [str(path)], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    peak = 0
    while process.poll() is None:
        try:
            status = Path(f"/proc/{process.pid}/status").read_text()
        except OSError:
            break
        for line in status.splitlines():
            if line.startswith("VmHWM:"):
                peak = max(peak, int(line.split()[1]))
        time.sleep(0.01)
    said = process.stderr.read()
    return process.wait(), said, peak


@pytest.mark.parametrize("args", [[], ["--cpp"]], ids=["run", "--cpp"])
def test_a_200_mb_line_in_a_file_costs_no_more_memory_than_a_short_one(explore, tmp_path, args):
    if not explore.native:
        pytest.skip("the resident memory is measured natively")
    big = tmp_path / "big.txt"
    with open(big, "wb") as file:
        file.write(b"roster.size();\n")
        chunk = b"x" * (1 << 20)
        for _ in range(200):
            file.write(chunk)
        file.write(b"\nroster.size();\n")
    short = tmp_path / "short.txt"
    short.write_bytes(b"roster.size();\n" + b"x" * 300 + b"\nroster.size();\n")
    status, said, peak = peak_resident(explore, args, big)
    assert said == b"map-explore: " + str(big).encode() + (
        b":2: line too long: a line holds at most 200 bytes\n")
    assert status == 1
    _, _, short_peak = peak_resident(explore, args, short)
    # At most 16 MB, as the program is shipped; a sanitizer's own memory
    # comes on top, but the long line still costs what the short one does.
    assert 0 < peak <= max(16 * 1024, short_peak + 4 * 1024), \
        f"{peak} kB resident, {short_peak} kB for a short line"
