"""Each Windows program is one file a learner can copy: a 32-bit console
executable that needs no DLL beyond Windows' own."""

import subprocess

import pytest

WINDOWS_OWN = {"kernel32.dll", "msvcrt.dll"}


# The options that name the two programs: the lesson and map-explore.
PROGRAMS = ["--lesson", "--explore"]


def headers(request, program):
    objdump = request.config.getoption("--objdump")
    assert objdump, "run with --objdump=PROGRAM"
    exe = request.config.getoption(program)
    assert exe, f"run with {program}=PROGRAM"
    return subprocess.run(
        [objdump, "-f", "-p", exe], capture_output=True, text=True, check=True
    ).stdout


@pytest.mark.parametrize("program", PROGRAMS)
def test_a_pe32_console_program_for_the_80386(request, program):
    text = headers(request, program)
    assert "file format pei-i386" in text
    assert "architecture: i386" in text
    assert "(PE32)" in text
    assert "(Windows CUI)" in text


@pytest.mark.parametrize("program", PROGRAMS)
def test_it_needs_only_windows_own_dlls(request, program):
    imported = {
        line.split(":", 1)[1].strip().lower()
        for line in headers(request, program).splitlines()
        if "DLL Name:" in line
    }
    assert imported, "no import table found"
    assert imported <= WINDOWS_OWN
