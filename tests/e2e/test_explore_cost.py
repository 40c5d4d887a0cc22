"""map-explore --cost: what a search costs in a std::map, a std::unordered_map
and two std::vectors, as a table and as CSV, checked against the bounds each
search keeps, and the sorted list's figure against an independent count of
std::lower_bound's comparisons compiled with g++."""

import csv
import io
import math
import os
import pty
import shutil
import subprocess
import time

import pytest

CONTAINERS = ["map", "unordered_map", "vector", "sorted_vector"]
COLUMNS = ["container", "n", "hit_mean", "hit_max", "miss_mean", "miss_max", "height",
           "bytes_per_entry", "ns_per_lookup"]


def rows_of(explore, data):
    text = data.decode("ascii").replace(explore.eol.decode(), "\n")
    reader = csv.reader(io.StringIO(text))
    assert next(reader) == COLUMNS
    return list(reader)


def sizes_up_to(last):
    return [10 ** k for k in range(7) if 10 ** k <= last]


@pytest.fixture(scope="module")
def measured(explore, request):
    """The CSV up to --cost-up-to names (a million on a release build), and
    how long it took."""
    last = request.config.getoption("--cost-up-to")
    started = time.monotonic()
    result = subprocess.run(explore.command + [f"--cost={last}", "--csv"], capture_output=True,
                            timeout=300, check=False)
    took = time.monotonic() - started
    assert result.returncode == 0, result.stderr
    assert result.stderr == b""
    return last, rows_of(explore, result.stdout), took


def test_the_table_has_a_row_for_each_container_and_size(explore):
    result = explore.run(["--cost=1000"])
    assert result.returncode == 0
    # Standard error is a pipe here: no progress line.
    assert result.stderr == b""
    lines = result.stdout.split(explore.eol)
    # Two tables, each a heading, a header and a row for each container and n.
    headers = [i for i, line in enumerate(lines) if line.startswith(b"container")]
    assert len(headers) == 2, lines
    compared, held = headers
    assert lines[compared].split() == [b"container", b"n", b"hit", b"mean", b"hit", b"max",
                                       b"miss", b"mean", b"miss", b"max"]
    assert lines[held].split() == [b"container", b"n", b"height", b"log2", b"bound", b"bytes",
                                   b"ns"]
    heading = b" ".join(lines[:held])
    for said in (b"Names", b"equalities", b"2 log2(n+1)", b"allocator", b"nanoseconds"):
        assert said in heading, said
    expected = [(container, n) for n in sizes_up_to(1000) for container in CONTAINERS]
    for header, width in ((compared, 6), (held, 7)):
        rows = []
        for line in lines[header + 1:]:
            if not line:
                break
            rows.append(line.split())
        assert [(row[0].decode(), int(row[1])) for row in rows] == expected
        for row in rows:
            # The map's rows add its height, log2(n+1) and the bound; the others do not.
            assert len(row) == (width if header == compared or row[0] == b"map" else 4), row


def test_every_line_of_the_table_fits_80_columns(explore, request):
    # Up to the most names measured, whose figures are the widest.
    last = request.config.getoption("--cost-up-to")
    result = subprocess.run(explore.command + [f"--cost={last}"], capture_output=True,
                            timeout=300, check=False)
    assert result.returncode == 0, result.stderr
    lines = result.stdout.split(explore.eol)
    assert sum(line.startswith(b"vector ") for line in lines) == 2 * len(sizes_up_to(last))
    assert [line for line in lines if len(line.decode()) > 80] == []


def test_the_csv_keeps_every_bound_of_each_search(measured):
    last, rows, took = measured
    assert [(row[0], int(row[1])) for row in rows] == [
        (container, n) for n in sizes_up_to(last) for container in CONTAINERS]
    figures = {}
    for row in rows:
        assert len(row) == len(COLUMNS)
        container, n = row[0], int(row[1])
        assert (row[6] != "") == (container == "map"), row
        assert float(row[7]) > 0 and float(row[8]) > 0, row
        figures[container, n] = dict(zip(COLUMNS, row))
    for n in sizes_up_to(last):
        log2 = math.log2(n + 1)
        tree = figures["map", n]
        height = int(tree["height"])
        assert math.log2(n) - 1 <= float(tree["hit_mean"]) <= 2 * log2 + 1, tree
        assert int(tree["hit_max"]) <= height + 1, tree
        assert int(tree["miss_max"]) <= height + 1, tree
        assert height <= 2 * log2, tree
        listed = figures["vector", n]
        assert float(listed["hit_mean"]) == pytest.approx((n + 1) / 2, rel=0.005), listed
        assert float(listed["miss_mean"]) == n and int(listed["miss_max"]) == n, listed
        sorted_list = figures["sorted_vector", n]
        assert int(sorted_list["hit_max"]) <= math.ceil(log2) + 1, sorted_list
        assert int(sorted_list["miss_max"]) <= math.ceil(log2) + 1, sorted_list
        if n >= 100:
            assert 1 <= float(figures["unordered_map", n]["hit_mean"]) <= 2
        assert float(tree["bytes_per_entry"]) > float(sorted_list["bytes_per_entry"])
    if last == 1000000:
        assert took < 30, f"--cost took {took:.1f} s"


# Counts what std::lower_bound compares over n sorted values for the value
# at each position in turn, and prints the total for each n.
LOWER_BOUND_COUNT = r"""
#include <algorithm>
#include <cstdio>
#include <vector>
int main()
{
    for (long n = 1; n <= 10000; n *= 10) {
        std::vector<long> values;
        for (long i = 0; i < n; ++i) {
            values.push_back(2 * i);
        }
        long compared = 0;
        for (long value : values) {
            std::lower_bound(values.begin(), values.end(), value, [&](long a, long b) {
                ++compared;
                return a < b;
            });
        }
        std::printf("%ld %ld\n", n, compared);
    }
}
"""


def test_the_sorted_list_compares_what_lower_bound_does(measured, tmp_path):
    if shutil.which("g++") is None:
        pytest.skip("needs g++")
    source = tmp_path / "lower_bound_count.cpp"
    source.write_text(LOWER_BOUND_COUNT)
    program = tmp_path / "lower_bound_count"
    subprocess.run(["g++", "-std=c++17", "-O1", "-o", str(program), str(source)], check=True)
    counted = subprocess.run([str(program)], capture_output=True, check=True, text=True).stdout
    figures = {int(row[1]): row for row in measured[1] if row[0] == "sorted_vector"}
    for line in counted.splitlines():
        n, compared = map(int, line.split())
        # n divides 10,000: the mean has at most four decimals, as the CSV writes it.
        assert float(figures[n][2]) == round(compared / n, 4), (n, compared)


@pytest.mark.parametrize("option", ["--cost=0", "--cost=1000001", "--cost=", "--cost=1e3",
                                    "--cost=-5"])
def test_a_size_out_of_range_is_one_line_and_status_2(explore, option):
    result = explore.run([option])
    assert result.stdout == b""
    assert result.stderr == (b"map-explore: " + option.encode()
                             + b": N is a number of names from 1 to 1000000" + explore.eol)
    assert result.returncode == 2


def test_a_terminal_sees_the_progress_and_a_pipe_the_rows_alone(explore):
    if not explore.native:
        pytest.skip("a pseudo-terminal of this system")
    controller, terminal = pty.openpty()
    try:
        result = subprocess.run(explore.command + ["--cost=100", "--csv"], stdout=subprocess.PIPE,
                                stderr=terminal, timeout=60, check=False)
        os.close(terminal)
        terminal = -1
        shown = b""
        while True:
            try:
                chunk = os.read(controller, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
    finally:
        if terminal >= 0:
            os.close(terminal)
        os.close(controller)
    assert result.returncode == 0
    assert b"measuring sorted_vector of 100 names" in shown
    # Each progress line is wiped before the row it announced is written.
    assert shown.endswith(b"\r" + b" " * 60 + b"\r")
    assert b"measuring" not in result.stdout
    assert result.stdout.count(b"\n") == 1 + 4 * 3
