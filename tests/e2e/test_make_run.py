"""`make run` and `make explore` on a learner's machine: only make and a
C++17 compiler, in a fresh copy of the project, with no CMake, no Debian
package tools and no compiler but the one called `c++`."""

import os
import pty
import select
import shutil
import subprocess
import time

import pytest

from lesson import whole_lesson

# Commands a learner's machine may well not have: the build of everything
# else, Debian's package tools, and every compiler (each case adds its own).
NOT_ON_THE_MACHINE = ("cmake", "ctest", "cpack", "ccmake", "dpkg", "apt", "aptitude",
                      "c++", "g++", "gcc", "cc", "c89", "c99", "cpp", "clang", "em++",
                      "emcc", "x86_64-linux-gnu-", "i686-w64-mingw32-")


def machine_path(folder, compiler=None):
    """A folder of this machine's commands without the ones above, and with
    `compiler` (if any) as `c++`: a PATH of its own for `make run`."""
    folder.mkdir()
    for directory in os.environ["PATH"].split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for entry in os.scandir(directory):
            name = entry.name
            if name.startswith(NOT_ON_THE_MACHINE) or (folder / name).exists():
                continue
            if os.access(entry.path, os.X_OK) and not entry.is_dir():
                (folder / name).symlink_to(entry.path)
    if compiler:
        found = shutil.which(compiler)
        assert found, f"this machine has no {compiler} to test with"
        (folder / "c++").symlink_to(found)
    return str(folder)


@pytest.fixture
def project(request, tmp_path):
    """A clean copy of the project, without any build."""
    source = request.config.getoption("--source")
    assert source, "run with --source=FOLDER"
    copy = tmp_path / "project"
    shutil.copytree(source, copy, symlinks=True,
                    ignore=shutil.ignore_patterns("build", ".git", "__pycache__"))
    return copy


def make_run(project, path, target="run", stdin=b""):
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("CXX", "MAKEFLAGS", "MAKELEVEL", "MFLAGS")}
    environment["PATH"] = path
    return subprocess.run(["make", target], cwd=project, env=environment,
                          input=stdin, capture_output=True, timeout=300, check=False)


# Each program that make builds and runs: the target, the program it makes,
# what is typed on its standard input and the whole of what it then writes.
PROGRAMS = {
    "the lesson": ("run", "map-lesson", b"", whole_lesson()),
    "map-explore": ("explore", "map-explore", b"roster.size();\n", b"6\n"),
}


@pytest.mark.parametrize("compiler", ["g++", "clang++"])
@pytest.mark.parametrize("target, program, typed, output", PROGRAMS.values(), ids=PROGRAMS.keys())
def test_make_builds_and_runs_it_with_only_make_and_cxx(
        project, tmp_path, compiler, target, program, typed, output):
    result = make_run(project, machine_path(tmp_path / "bin", compiler), target, typed)
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    assert result.stderr == b""
    assert result.stdout.endswith(output)
    # Before the program's own output, only the commands that make echoes as
    # it runs them.
    build_lines = result.stdout[:-len(output)].decode().splitlines()
    assert build_lines and all(
        line.startswith(("c++ ", f"./build/run/{program}")) for line in build_lines), build_lines
    assert (project / "build" / "run" / program).is_file()
    assert sorted(path.name for path in (project / "build").iterdir()) == ["run"]
    # map-explore keeps the line-editing flags it was built with beside it, so
    # that installing or removing libedit builds it anew.
    kept = ["libedit-flags"] if program == "map-explore" else []
    assert sorted(path.name for path in (project / "build" / "run").iterdir()) == \
        sorted([program, *kept])


@pytest.mark.parametrize("target", ["run", "explore"])
def test_make_without_a_compiler_says_so_and_installs_nothing(project, tmp_path, target):
    result = make_run(project, machine_path(tmp_path / "bin"), target)
    assert result.returncode != 0
    errors = result.stderr.decode().splitlines()
    said = [line for line in errors if line.startswith("map-lesson:")]
    assert len(said) == 1, errors
    assert "no C++ compiler" in said[0] and "apt install g++ make" in said[0]
    assert "xcode-select --install" in said[0] and "dnf install gcc-c++ make" in said[0]
    assert f"make {target} CXX=..." in said[0]
    assert b"Installing" not in result.stdout
    assert not (project / "build").exists()


# map-explore edits lines with libedit when its header and library are
# there, and is built without line editing when they are not: here a
# histedit.h that fails to compile stands in front of the real one.
@pytest.mark.parametrize("libedit", [True, False], ids=["with libedit", "without libedit"])
def test_make_explore_links_libedit_only_when_it_is_there(project, tmp_path, libedit):
    assert os.path.exists("/usr/include/histedit.h"), "this machine needs libedit-dev to test with"
    hidden = tmp_path / "no-libedit"
    hidden.mkdir()
    (hidden / "histedit.h").write_text("#error no libedit here\n")
    path = machine_path(tmp_path / "bin")
    compiler = tmp_path / "bin" / "c++"
    extra = "" if libedit else f" -I{hidden}"
    compiler.write_text(f'#!/bin/sh\nexec {shutil.which("g++")}{extra} "$@"\n')
    compiler.chmod(0o755)
    result = make_run(project, path, "explore", b"roster.size();\n")
    assert result.returncode == 0, result.stderr.decode(errors="replace")
    assert result.stdout.endswith(b"\n6\n")
    assert result.stderr == b""
    program = project / "build" / "run" / "map-explore"
    dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                             check=True).stdout
    assert ("libedit.so" in dynamic) == libedit
    assert (b"-DMAP_EXPLORE_LIBEDIT -ledit" in result.stdout) == libedit
    # At a terminal the greeting says when there is no line editing.
    greeting = greeting_on_a_terminal(program, tmp_path / "state")
    assert greeting.startswith(b"map-explore: the lesson's roster of 6 students;"), greeting
    note = b"map-explore: built without libedit: no arrows, history or Tab (see the README)."
    assert (note in greeting) != libedit, greeting


def greeting_on_a_terminal(program, state):
    """What the program shows on a terminal of its own before its first prompt,
    with its history kept under `state`."""
    controller, terminal = pty.openpty()
    try:
        environment = {**os.environ, "XDG_STATE_HOME": str(state), "TERM": "xterm"}
        process = subprocess.Popen([program], stdin=terminal, stdout=terminal, stderr=terminal,
                                   env=environment)
        shown = b""
        deadline = time.monotonic() + 30
        while b"roster> " not in shown and time.monotonic() < deadline:
            if select.select([controller], [], [], 0.1)[0]:
                shown += os.read(controller, 4096)
        os.write(controller, b"quit\r")
        process.wait(timeout=30)
        return shown.replace(b"\r\n", b"\n")
    finally:
        os.close(controller)
        os.close(terminal)


def test_make_explore_builds_anew_when_libedit_comes_or_goes(project, tmp_path):
    assert os.path.exists("/usr/include/histedit.h"), "this machine needs libedit-dev to test with"
    hidden = tmp_path / "no-libedit"
    hidden.mkdir()
    (hidden / "histedit.h").write_text("#error no libedit here\n")
    path = machine_path(tmp_path / "bin")
    compiler = tmp_path / "bin" / "c++"
    program = project / "build" / "run" / "map-explore"

    def build(libedit):
        extra = "" if libedit else f" -I{hidden}"
        compiler.write_text(f'#!/bin/sh\nexec {shutil.which("g++")}{extra} "$@"\n')
        compiler.chmod(0o755)
        result = make_run(project, path, "explore", b"roster.size();\n")
        assert result.returncode == 0, result.stderr.decode(errors="replace")
        dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True,
                                 check=True).stdout
        return result.stdout, "libedit.so" in dynamic

    said, linked = build(libedit=False)
    assert not linked
    # One line says how to get line editing.
    told = [line for line in said.split(b"\n") if b"without line editing" in line]
    assert len(told) == 1 and b"libedit-dev" in told[0]
    # libedit installed: the same sources, built anew with it.
    said, linked = build(libedit=True)
    assert linked
    assert b"without line editing" not in said
    # Nothing changed: nothing is built.
    said, linked = build(libedit=True)
    assert linked and b"-o build/run/map-explore" not in said
    # libedit gone again: built anew without it.
    said, linked = build(libedit=False)
    assert not linked
