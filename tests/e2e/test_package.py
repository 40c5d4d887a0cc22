"""The release packages hold a program that runs the whole lesson, and
map-explore beside it."""

import gzip
import json
import os
import subprocess
import tarfile
import zipfile
from pathlib import Path

import pytest

from browsers import Page, console_written, served
from test_screens import Terminal


@pytest.fixture
def packages(request):
    folder = request.config.getoption("--packages")
    assert folder, "run with --packages=FOLDER"
    return Path(folder)


def only(folder, pattern):
    found = sorted(folder.glob(pattern))
    assert len(found) == 1, f"expected one {pattern} in {folder}, found {found}"
    return found[0]


def assert_runs_the_lesson(lesson, program):
    result = lesson.another(program).run()
    assert result.stdout == lesson.expected()
    assert result.stderr == b""
    assert result.returncode == 0


def assert_runs_map_explore(lesson, program):
    """The installed map-explore starts with the lesson's six students, and
    a search goes down the lesson's tree (every package is built with
    libstdc++) from Milo Ferris at the root to Bea Okon, the first name."""
    result = lesson.another(program).run(stdin=b'roster.size();\nroster.count("Bea Okon");\n')
    assert result.stdout == lesson.eol.join(
        [b"6", b"1", b'compared with "Milo Ferris", "Hanne Solberg", "Bea Okon"', b""])
    assert result.stderr == b""
    assert result.returncode == 0


class EditingRun:
    """A packaged map-explore at a terminal, its history in a folder of the test's."""

    def __init__(self, lesson, program, state):
        self.command = ["env", "LANG=C.UTF-8", f"XDG_STATE_HOME={state}", str(program)]
        self.patience = lesson.patience


def assert_edits_lines(lesson, program, tmp_path):
    """At a terminal (tmux), Tab completes a statement, and Up recalls it."""
    terminal = Terminal(EditingRun(lesson, program, tmp_path / "state"), tmp_path,
                        "xterm-256color", piped=False)
    greeting = "map-explore: the lesson's roster of 6 students; type help, or quit to end."
    try:
        # Typed at the prompt: typed before it is drawn, the terminal would
        # echo the keys ahead of it.
        assert terminal.wait_for([greeting, "roster>"]) == [greeting, "roster>"]
        terminal.tmux("send-keys", "-l", "roster.si")
        terminal.tmux("send-keys", "Tab")
        terminal.tmux("send-keys", "Enter")
        terminal.tmux("send-keys", "Up")
        terminal.tmux("send-keys", "Enter")
        shown = terminal.wait_for([
            greeting, "roster> roster.size();", "6", "roster> roster.size();", "6", "roster>"])
        assert shown[1:] == ["roster> roster.size();", "6", "roster> roster.size();", "6",
                             "roster>"]
    finally:
        terminal.close()


def needed_libraries(program):
    dynamic = subprocess.run(
        ["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    return [line for line in dynamic.splitlines() if "(NEEDED)" in line]


# Each program's manual page: its title and the sections it must have.
MANUAL_PAGES = {
    "map-lesson": ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "SEE ALSO"),
    "map-explore": ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLE", "SEE ALSO"),
}


def assert_are_the_manual_pages(folder):
    """man1/ holds the two pages, compressed, and nothing else."""
    assert sorted(path.name for path in folder.iterdir()) == sorted(
        f"{name}.1.gz" for name in MANUAL_PAGES)
    for name, sections in MANUAL_PAGES.items():
        page = gzip.decompress((folder / f"{name}.1.gz").read_bytes()).decode("ascii")
        assert page.startswith(f".TH {name.upper()} 1 ")
        for section in sections:
            assert f"\n.SH {section}\n" in page


def is_stripped(program):
    sections = subprocess.run(
        ["readelf", "-S", "-W", program], capture_output=True, text=True, check=True).stdout
    return ".symtab" not in sections


def test_the_deb_installs_a_working_program(lesson, packages, tmp_path):
    deb = only(packages, "map-lesson_*.deb")
    subprocess.run(["dpkg-deb", "-x", deb, tmp_path], check=True)
    program = tmp_path / "usr/bin/map-lesson"
    explore = tmp_path / "usr/bin/map-explore"
    assert_runs_the_lesson(lesson, program)
    assert_runs_map_explore(lesson, explore)
    assert sorted(path.name for path in (tmp_path / "usr/bin").iterdir()) == [
        "map-explore", "map-lesson"]
    docs = tmp_path / "usr/share/doc/map-lesson"
    assert (docs / "README.md").is_file()
    copyright_file = (docs / "copyright").read_text()
    assert copyright_file.startswith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
    assert "License: Expat" in copyright_file and "MIT" in copyright_file
    changelog = gzip.decompress((docs / "changelog.gz").read_bytes()).decode("ascii")
    assert changelog.startswith("map-lesson (1.0.0) ")
    assert_are_the_manual_pages(tmp_path / "usr/share/man/man1")

    # A Debian binary is linked dynamically and stripped (lintian checks the rest).
    for binary in (program, explore):
        assert needed_libraries(binary), f"the .deb must hold the dynamically linked {binary.name}"
        assert is_stripped(binary)

    def field(name):
        return subprocess.run(
            ["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True
        ).stdout.strip()

    assert field("Package") == "map-lesson"
    assert field("Section") == "education"
    assert "<" in field("Maintainer") and ">" in field("Maintainer")
    synopsis, *extended = field("Description").splitlines()
    assert "std::map" in synopsis
    assert not synopsis.lower().startswith(("a ", "an ", "the "))
    assert extended and all(len(line) <= 80 for line in extended)
    assert "map-explore" in "\n".join(extended)
    # Depends names exactly what the binaries load: libedit too, for
    # map-explore's line editing.
    depends = field("Depends")
    assert any("libedit.so" in line for line in needed_libraries(explore))
    assert "libedit2" in depends
    assert_edits_lines(lesson, explore, tmp_path)
    for library, package in (("libc.so.6", "libc6"), ("libstdc++.so.6", "libstdc++6"),
                             ("libedit.so.2", "libedit2")):
        if any(library in line for binary in (program, explore)
               for line in needed_libraries(binary)):
            assert package in depends


def test_the_tarball_holds_a_working_program(lesson, packages, tmp_path):
    with tarfile.open(only(packages, "map-lesson-*-Linux.tar.gz")) as archive:
        archive.extractall(tmp_path)
    top = only(tmp_path, "map-lesson-*")
    assert sorted(path.name for path in (top / "bin").iterdir()) == ["map-explore", "map-lesson"]
    # Each program is one file that runs on any x86-64 Linux: it loads no library.
    for name in ("map-lesson", "map-explore"):
        assert needed_libraries(top / "bin" / name) == [], name
    assert_runs_the_lesson(lesson, top / "bin/map-lesson")
    assert_runs_map_explore(lesson, top / "bin/map-explore")
    # The one static file edits lines: libedit and its terminal library are in it.
    assert_edits_lines(lesson, top / "bin/map-explore", tmp_path)
    assert_are_the_manual_pages(top / "share/man/man1")
    assert "MIT License" in (top / "share/doc/map-lesson/LICENSE").read_text()
    assert (top / "share/doc/map-lesson/README.md").is_file()


def test_the_zip_holds_the_exe_the_readme_and_the_licence(lesson, packages, tmp_path):
    with zipfile.ZipFile(only(packages, "map-lesson-*-win32.zip")) as archive:
        assert sorted(archive.namelist()) == [
            "LICENSE", "README.md", "map-explore.exe", "map-lesson.exe"]
        archive.extractall(tmp_path)
    assert "MIT License" in (tmp_path / "LICENSE").read_text()
    assert_runs_the_lesson(lesson, tmp_path / "map-lesson.exe")
    assert_runs_map_explore(lesson, tmp_path / "map-explore.exe")


def test_make_install_honours_prefix_and_destdir(lesson, request, tmp_path):
    source = request.config.getoption("--source")
    assert source, "run with --source=FOLDER"
    subprocess.run(
        ["make", "-C", source, "install", f"DESTDIR={tmp_path}", "PREFIX=/usr"],
        check=True, capture_output=True, env=dict(os.environ, MAKEFLAGS=""))
    installed = sorted(str(path.relative_to(tmp_path)) for path in tmp_path.rglob("*")
                       if path.is_file())
    assert installed == [
        "usr/bin/map-explore",
        "usr/bin/map-lesson",
        "usr/share/doc/map-lesson/LICENSE",
        "usr/share/doc/map-lesson/README.md",
        "usr/share/man/man1/map-explore.1.gz",
        "usr/share/man/man1/map-lesson.1.gz",
    ]
    assert_runs_the_lesson(lesson, tmp_path / "usr/bin/map-lesson")
    assert_runs_map_explore(lesson, tmp_path / "usr/bin/map-explore")
    assert_are_the_manual_pages(tmp_path / "usr/share/man/man1")


# The files that a host sends compressed: text, and WebAssembly.
COMPRESSIBLE = (".html", ".css", ".js", ".json", ".webmanifest", ".svg", ".wasm")


def test_the_web_zip_holds_the_page_and_the_page_runs_the_lesson(browser, packages, tmp_path):
    with zipfile.ZipFile(only(packages, "map-lesson-*-web.zip")) as archive:
        entries = archive.infolist()
        archive.extractall(tmp_path)
    names = [entry.filename for entry in entries]
    # Each text and WebAssembly file over 1 KB comes compressed beside it, at
    # brotli's and gzip's best levels, each copy giving the file's bytes.
    copies = {name for name in names if name.endswith((".br", ".gz"))}
    worth = {name for name in set(names) - copies if name.endswith(COMPRESSIBLE)
             and (tmp_path / name).stat().st_size > 1024}
    assert "map-lesson.wasm" in worth and "index.html" in worth
    assert copies == {name + encoding for name in worth for encoding in (".br", ".gz")}
    for name in sorted(worth):
        original = (tmp_path / name).read_bytes()
        assert gzip.decompress((tmp_path / f"{name}.gz").read_bytes()) == original, name
        assert subprocess.run(["brotli", "--decompress", "--stdout", tmp_path / f"{name}.br"],
                              capture_output=True, check=True).stdout == original, name
    names = [name for name in names if name not in copies]
    # The page lies at the top, as a host serves it; each experiment the page
    # offers has its module, its source and its text, the explorer its module,
    # What a search costs its scripts, module and chart, and nothing else is
    # there.
    offered = json.loads((tmp_path / "experiments" / "index.json").read_text(encoding="utf-8"))
    assert offered
    experiment_files = {f"experiments/{experiment['number']}/{name}" for experiment in offered
                        for name in ("map-lesson.js", "map-lesson.wasm", "source.html",
                                     "experiment.json")}
    page_files = {"index.html", "page.css", "sections.css", "map-lesson.js", "map-lesson.wasm",
                  "experiments/index.json", "xterm/xterm.js", "xterm/xterm.css"}
    explore_files = {"explore/map-explore.js", "explore/map-explore.wasm"}
    cost_files = {f"cost/{name}" for name in ("cost.js", "cost-section.html", "cost-worker.js",
                                               "cost.css", "uPlot.esm.js", "uPlot.min.css",
                                               "map-cost.js", "map-cost.wasm")}
    assert page_files | explore_files | cost_files <= set(names)
    others = set(names) - experiment_files - explore_files - cost_files
    assert all("/" not in name or name.startswith("xterm/") or name == "experiments/index.json"
               for name in others), sorted(others)
    assert experiment_files <= set(names)
    # The same page gives the same bytes: sorted names, one time and one mode.
    assert names == sorted(names)
    assert {(entry.date_time, entry.external_attr >> 16) for entry in entries} \
        == {((1980, 1, 1, 0, 0, 0), 0o644)}

    with served(tmp_path) as url:
        browser.get(url)
        browser.get_log("browser")
        page = Page(browser)
        page.run_to_the_end(lambda: page.type(page.keys.ENTER))
        assert console_written(browser) == []
