"""The Windows program is one file a learner can copy: a 32-bit console
executable that needs no DLL beyond Windows' own."""

import subprocess

WINDOWS_OWN = {"kernel32.dll", "msvcrt.dll"}


def headers(request):
    objdump = request.config.getoption("--objdump")
    assert objdump, "run with --objdump=PROGRAM"
    exe = request.config.getoption("--lesson")
    return subprocess.run(
        [objdump, "-f", "-p", exe], capture_output=True, text=True, check=True
    ).stdout


def test_a_pe32_console_program_for_the_80386(request):
    text = headers(request)
    assert "file format pei-i386" in text
    assert "architecture: i386" in text
    assert "(PE32)" in text
    assert "(Windows CUI)" in text


def test_it_needs_only_windows_own_dlls(request):
    imported = {
        line.split(":", 1)[1].strip().lower()
        for line in headers(request).splitlines()
        if "DLL Name:" in line
    }
    assert imported, "no import table found"
    assert imported <= WINDOWS_OWN
