"""The release packages hold a program that runs the whole lesson."""

import subprocess
import tarfile
import zipfile
from pathlib import Path

import pytest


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


def needed_libraries(program):
    dynamic = subprocess.run(
        ["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    return [line for line in dynamic.splitlines() if "(NEEDED)" in line]


def test_the_deb_installs_a_working_program(lesson, packages, tmp_path):
    deb = only(packages, "map-lesson_*.deb")
    subprocess.run(["dpkg-deb", "-x", deb, tmp_path], check=True)
    program = tmp_path / "usr/bin/map-lesson"
    assert_runs_the_lesson(lesson, program)
    assert (tmp_path / "usr/share/doc/map-lesson/README.md").is_file()

    def field(name):
        return subprocess.run(
            ["dpkg-deb", "-f", deb, name], capture_output=True, text=True, check=True
        ).stdout.strip()

    assert field("Package") == "map-lesson"
    assert field("Section") == "education"
    assert "<" in field("Maintainer") and ">" in field("Maintainer")
    assert "std::map" in field("Description")
    # Depends names exactly what the binary loads: nothing when it is static.
    if needed_libraries(program):
        assert "libc6" in field("Depends")
    else:
        assert field("Depends") == ""


def test_the_tarball_holds_a_working_program(lesson, packages, tmp_path):
    with tarfile.open(only(packages, "map-lesson-*-Linux.tar.gz")) as archive:
        archive.extractall(tmp_path)
    assert_runs_the_lesson(lesson, only(tmp_path, "map-lesson-*/bin/map-lesson"))


def test_the_zip_holds_the_exe_and_the_readme(lesson, packages, tmp_path):
    with zipfile.ZipFile(only(packages, "map-lesson-*-win32.zip")) as archive:
        assert sorted(archive.namelist()) == ["README.md", "map-lesson.exe"]
        archive.extractall(tmp_path)
    assert_runs_the_lesson(lesson, tmp_path / "map-lesson.exe")
