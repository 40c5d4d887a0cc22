"""What a search costs, on the page, in headless Chromium: nothing of it
fetched at the first load; opened, it measures in its worker without a long
task on the page, draws its three plots, fills its table with figures that
keep each search's bounds and match a native build's where the libraries
agree, names each container as C++ writes it and shows its figures as a
reader expects, says its conclusion in them, offers the same CSV, passes axe
at both sizes, measures under a browser language that is no language tag,
says why its plots failed when the chart did, and measures again from the
cache without a network."""

import csv
import io
import math
import shutil
import subprocess
import time
from decimal import ROUND_HALF_UP, Decimal
from pathlib import Path

import pytest

from browsers import Page, served
from test_web_access import DESKTOP, PHONE, axe_violations

COLUMNS = ["container", "n", "hit_mean", "hit_max", "miss_mean", "miss_max", "height",
           "bytes_per_entry", "ns_per_lookup"]
CONTAINERS = ["map", "unordered_map", "vector", "sorted_vector"]
# Each container as the page names it, in C++.
NAMED = {"map": "std::map", "unordered_map": "std::unordered_map",
         "vector": "std::vector with std::find_if",
         "sorted_vector": "sorted std::vector with std::lower_bound"}
# The CSV's counts, which the page shows whole; it shows the others (means)
# to three significant digits.
WHOLE = {"n", "hit_max", "miss_max", "height"}
MEASURING = 120  # seconds for the section to measure up to 10,000 names
# What the status says once the section has given up.
GAVE_UP = ("stopped", "could not start", "could not be loaded")

# The shared measurement, built natively (g++, libstdc++) to print the CSV.
NATIVE_DRIVER = r"""
#include "cost.h"
#include <iostream>
int main()
{
    const std::vector<std::string> names = costNames(costNamesUsed(10000));
    std::cout << costCsvHeader();
    for (const std::size_t n : costSizes(10000)) {
        for (const std::string& container : costContainers) {
            std::cout << costCsvRow(measureCost(container, names, n));
        }
    }
}
"""


@pytest.fixture(scope="module")
def native_rows(request, tmp_path_factory):
    source = Path(request.config.getoption("--source"))
    folder = tmp_path_factory.mktemp("native-cost")
    (folder / "driver.cpp").write_text(NATIVE_DRIVER)
    program = folder / "driver"
    subprocess.run(["g++", "-std=c++17", "-O2", f"-I{source / 'explore'}",
                    f"-I{source / 'tree_reader'}", "-o", str(program), str(folder / "driver.cpp"),
                    str(source / "explore" / "cost.cpp")], check=True)
    text = subprocess.run([str(program)], capture_output=True, text=True, check=True).stdout
    return list(csv.reader(io.StringIO(text)))


def resources(page):
    return page.driver.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name);")


# The count of names, chosen before the section is opened: its form waits,
# until then, in a template of the closed section.
CHOOSE_UP_TO = (
    "(document.getElementById('cost-up-to') || document.querySelector("
    "  '#cost template').content.getElementById('cost-up-to')).value = arguments[0];")


def open_section(page, up_to):
    """Chooses how many names, opens the section with a click on its
    summary, and waits until it has measured; gives the long tasks seen."""
    # The first number format that a browser's page makes loads the
    # browser's own formats, once for all its pages: 30 to 80 ms, as slow
    # as the machine. The section's script is the first to make one here,
    # so it is made before the long tasks are watched.
    page.driver.execute_script("new Intl.NumberFormat('en-US').format(1);")
    page.driver.execute_script(
        "window.longTasks = [];"
        "new PerformanceObserver((list) => window.longTasks.push("
        "  ...list.getEntries().map((entry) => entry.duration)))"
        "  .observe({ type: 'longtask' });"
        + CHOOSE_UP_TO, str(up_to))
    page.driver.find_element(page.by.CSS_SELECTOR, "#cost summary").click()
    return wait_measured(page)


def wait_measured(page):
    """Waits until the section has measured; gives the long tasks seen."""
    deadline = time.monotonic() + MEASURING
    status = ""
    while time.monotonic() < deadline:
        status = page.driver.find_element(page.by.ID, "cost-status").text
        if status.startswith("Measured up to") or any(words in status for words in GAVE_UP):
            break
        time.sleep(0.2)
    assert status.startswith("Measured up to"), status
    return page.driver.execute_script("return window.longTasks ?? [];")


def three(figure):
    """A figure to three significant digits, thousands marked, as a reader
    expects it: 14.6247 is 14.6, 11.24 is 11.2, 2751 is 2,750, 1 is 1.00."""
    value = Decimal(figure)
    if value == 0:
        return "0.00"
    for magnitude in (value.adjusted(), value.adjusted() + 1):
        rounded = value.quantize(Decimal(1).scaleb(magnitude - 2), rounding=ROUND_HALF_UP)
        if rounded.adjusted() == magnitude:  # 9.996 rounds up to 10.0
            return f"{rounded:,.{max(0, 2 - magnitude)}f}"
    raise AssertionError(figure)


def shown(column, figure):
    if figure == "":
        return ""
    return f"{int(figure):,}" if column in WHOLE else three(figure)


def table(page):
    """Each row: its container, its n and its figures as the CSV gives them,
    which the page keeps in each cell."""
    return page.driver.execute_script(
        "return [...document.querySelectorAll('#cost-table tr[data-container]')].map((tr) =>"
        "  [tr.dataset.container, tr.dataset.n,"
        "   Object.fromEntries([...tr.querySelectorAll('td[data-col]')].map("
        "     (td) => [td.dataset.col, td.dataset.value]))]);")


def table_text(page):
    """Each row's cells as the page shows them."""
    return page.driver.execute_script(
        "return [...document.querySelectorAll('#cost-table tr[data-container]')].map((tr) =>"
        "  [...tr.querySelectorAll('td[data-col]')].map((td) => td.textContent));")


def swatches_by_shape(page):
    """For each plot's key, its swatches' shapes alone (where each is drawn,
    whatever its colour), one string a swatch."""
    return page.driver.execute_script(
        "return [...document.querySelectorAll('.cost-legend')].map((legend) =>"
        "  [...legend.querySelectorAll('canvas')].map((canvas) => {"
        "    const pixels = canvas.getContext('2d')"
        "      .getImageData(0, 0, canvas.width, canvas.height).data;"
        "    let shape = '';"
        "    for (let i = 3; i < pixels.length; i += 4) shape += pixels[i] > 100 ? '#' : '.';"
        "    return shape;"
        "  }));")


def drawn(page):
    """For each plot, whether its canvas has a coloured pixel."""
    return page.driver.execute_script(
        "return [...document.querySelectorAll('.cost-chart')].map((box) => {"
        "  const canvas = box.querySelector('canvas');"
        "  if (!canvas || canvas.width === 0) return false;"
        "  const pixels = canvas.getContext('2d')"
        "    .getImageData(0, 0, canvas.width, canvas.height).data;"
        "  for (let i = 0; i < pixels.length; i += 4) {"
        "    const [r, g, b, a] = pixels.slice(i, i + 4);"
        "    if (a > 0 && (Math.abs(r - g) > 40 || Math.abs(g - b) > 40)) return true;"
        "  }"
        "  return false;"
        "});")


def offered_csv(page):
    """The CSV that Download CSV gives, caught before the browser saves it."""
    return page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const make = URL.createObjectURL;"
        "URL.createObjectURL = (blob) => { blob.text().then(done); return make(blob); };"
        "HTMLAnchorElement.prototype.click = function () {};"
        "document.getElementById('cost-download').click();")


def check_bounds(rows, sizes):
    assert [(container, int(n)) for container, n, _ in rows] == [
        (container, n) for n in sizes for container in CONTAINERS]
    figures = {(container, int(n)): cells for container, n, cells in rows}
    for n in sizes:
        log2 = math.log2(n + 1)
        tree = figures["map", n]
        height = int(tree["height"])
        assert math.log2(n) - 1 <= float(tree["hit_mean"]) <= 2 * log2 + 1, tree
        assert int(tree["hit_max"]) <= height + 1 and height <= 2 * log2, tree
        listed = figures["vector", n]
        assert float(listed["hit_mean"]) == pytest.approx((n + 1) / 2, rel=0.005)
        assert float(listed["miss_mean"]) == n
        assert int(figures["sorted_vector", n]["hit_max"]) <= math.ceil(log2) + 1
        if n >= 100:
            assert 1 <= float(figures["unordered_map", n]["hit_mean"]) <= 2
        assert float(tree["bytes_per_entry"]) > float(figures["sorted_vector", n]["bytes_per_entry"])
        for container in CONTAINERS:
            assert (figures[container, n]["height"] != "") == (container == "map")
    return figures


def test_the_section_measures_draws_and_offers_the_csv(browser, page_url, native_rows, request):
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", DESKTOP)
    try:
        browser.get(page_url)
        page = Page(browser)
        page.wait_for_status("pause 1 of")
        assert not [name for name in resources(page) if "/cost/" in name]
        # Nor does the service worker keep any of it at the first visit.
        worker = (Path(request.config.getoption("--web")) / "service-worker.js").read_text()
        kept = worker.split("const FILES = ", 1)[1].split(";", 1)[0]
        assert "cost" not in kept and "index.html" in kept, kept
        long_tasks = open_section(page, 10000)
        assert [task for task in long_tasks if task > 50] == [], long_tasks
        loaded = resources(page)
        for part in ("/cost/cost.js", "/cost/uPlot.esm.js", "/cost/cost.css"):
            assert [name for name in loaded if name.endswith(part)], (part, loaded)
        assert drawn(page) == [True, True, True]

        rows = table(page)
        figures = check_bounds(rows, [1, 10, 100, 1000, 10000])
        # Each container named as C++ writes it, n with its thousands marked,
        # the counts whole and the means to three significant digits.
        assert table_text(page) == [
            [NAMED[container]] + [shown(column, cells[column]) for column in COLUMNS[1:]]
            for container, _, cells in rows]
        assert table_text(page)[-1][:3] == ["sorted std::vector with std::lower_bound", "10,000",
                                            three(figures["sorted_vector", 10000]["hit_mean"])]
        section = browser.find_element(page.by.ID, "cost").text
        for unnamed in ("sorted_vector", "unordered_map", "the list", "sorted list"):
            assert unnamed not in section.replace("std::unordered_map", ""), unnamed
        # Each sentence tells the figures just measured.
        said = page.driver.execute_script(
            "return [...document.querySelectorAll('.cost-said')].map((s) => s.textContent);")
        top = figures["map", 10000]
        assert said[0].startswith(f"At 10,000 names std::map compared at most {top['hit_max']}"
                                  f" names, {three(top['hit_mean'])} on average"), said
        assert (f"std::find_if in the std::vector {three(figures['vector', 10000]['hit_mean'])}"
                " on average") in said[0], said
        assert said[1].startswith("At 10,000 names a lookup took"
                                  f" {three(top['ns_per_lookup'])} ns in std::map"), said
        assert "16.0 in each std::vector" in said[2], said
        check_conclusion(page, figures, 10000)
        # Each line of a plot differs from the others in its dash or its
        # marker, not in its colour alone.
        keys = swatches_by_shape(page)
        assert [len(key) for key in keys] == [7, 4, 4]
        for key in keys:
            assert len(set(key)) == len(key), key

        # The counts are the native build's (libstdc++): a linear search
        # compares from the first entry on, both libraries halve the sorted
        # list alike, and, as the section says, for these names their maps
        # walk the same trees and their hash tables compare alike. Only the
        # bytes and the times are the platform's own.
        native = {(row[0], int(row[1])): dict(zip(COLUMNS, row)) for row in native_rows[1:]}
        for (container, n), cells in figures.items():
            for column in ("hit_mean", "hit_max", "miss_mean", "miss_max", "height"):
                assert cells[column] == native[container, n][column], (container, n, column)

        offered = list(csv.reader(io.StringIO(offered_csv(page))))
        assert offered[0] == native_rows[0] == COLUMNS
        assert offered[1:] == [[cells[column] for column in COLUMNS] for _, _, cells in rows]
        assert axe_violations(page, request) == []
    finally:
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def check_conclusion(page, figures, n):
    """The sentence under the plots: the map's comparisons beside the sorted
    vector's, and, where the map took longer for them, how many times as
    long and why; in the figures at n."""
    said = page.driver.find_element(page.by.ID, "cost-conclusion").text
    tree, halved = figures["map", n], figures["sorted_vector", n]
    assert said.startswith(f"So std::map finds one of {n:,} names in {three(tree['hit_mean'])}"
                           f" comparisons, about log2 n ({three(repr(math.log2(n)))}), as the"
                           " sorted std::vector with std::lower_bound does"
                           f" ({three(halved['hit_mean'])})"), said
    times = (f"{three(tree['ns_per_lookup'])} ns a lookup in the map and"
             f" {three(halved['ns_per_lookup'])} ns in the sorted vector")
    assert times in said, said
    ratio = float(tree["ns_per_lookup"]) / float(halved["ns_per_lookup"])
    if ratio >= 1.1:
        assert f"the map took {three(repr(ratio))} times as long" in said, said
        assert "a node of its own" in said and "one contiguous array" in said, said
    else:
        assert "about as long" in said, said


def test_on_a_phone_the_section_fits_and_passes_axe(browser, page_url, request):
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    try:
        browser.get(page_url)
        page = Page(browser)
        page.wait_for_status("pause 1 of")
        open_section(page, 1000)
        check_bounds(table(page), [1, 10, 100, 1000])
        assert drawn(page) == [True, True, True]
        widths = page.driver.execute_script(
            "return [document.documentElement.scrollWidth, window.innerWidth];")
        assert widths[0] <= widths[1], "the page scrolls sideways"
        # The table scrolls sideways in its box, its caption whole inside
        # the box, wherever the table is scrolled to.
        for scrolled in ("0", "box.scrollWidth"):
            edges = page.driver.execute_script(
                "const box = document.querySelector('.cost-table-scroll');"
                f"box.scrollLeft = {scrolled};"
                "const caption = document.querySelector('#cost-table caption');"
                "const [outer, inner] = [box, caption].map((e) => e.getBoundingClientRect());"
                "return [box.scrollWidth > box.clientWidth, outer.left, outer.right,"
                "        inner.left, inner.right, caption.scrollWidth <= caption.clientWidth];")
            sideways, left, right, caption_left, caption_right, unclipped = edges
            assert sideways and unclipped, edges
            assert left - 0.5 <= caption_left and caption_right <= right + 0.5, (scrolled, edges)
        assert axe_violations(page, request) == []
    finally:
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


# A browser started under the C locale reports its language as "C", which is
# no language tag: the chart makes a number format in that language as it
# is imported.
LANGUAGE_C = ("Object.defineProperty(Navigator.prototype, 'language',"
              " { get: () => 'C', configurable: true });"
              "Object.defineProperty(Navigator.prototype, 'languages',"
              " { get: () => ['C'], configurable: true });")


def test_under_a_language_that_is_no_tag_it_still_measures(browser, page_url):
    script = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                     {"source": LANGUAGE_C})
    try:
        browser.get(page_url)
        page = Page(browser)
        page.wait_for_status("pause 1 of")
        refused = browser.execute_script(
            "try { new Intl.NumberFormat(navigator.language); return null; }"
            " catch (error) { return [navigator.language, error.name]; }")
        assert refused == ["C", "RangeError"]
        open_section(page, 1000)
        check_bounds(table(page), [1, 10, 100, 1000])
        assert table_text(page)[-1][1] == "1,000"
        assert drawn(page) == [True, True, True]
        assert browser.execute_script("return navigator.language;") == "C"
    finally:
        browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                {"identifier": script["identifier"]})


def test_a_chart_that_fails_as_it_starts_is_named_and_the_table_still_fills(
        browser, request, tmp_path):
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    # The chart as it would be if it threw where it is set up: no fault of
    # the network's.
    (web / "cost" / "uPlot.esm.js").write_text(
        "throw new RangeError('invalid language tag: C');\nexport default null;\n")
    for packed in (web / "cost").glob("uPlot.esm.js.*"):
        packed.unlink()
    with served(web) as url:
        browser.get(url)
        page = Page(browser)
        page.wait_for_status("pause 1 of")
        open_section(page, 1000)
        status = browser.find_element(page.by.ID, "cost-status").text
        assert "could not be drawn (RangeError: invalid language tag: C)" in status, status
        assert "connection" not in status, status
        check_bounds(table(page), [1, 10, 100, 1000])


def test_once_opened_it_measures_again_without_a_network(browser, request, tmp_path):
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    page = Page(browser)
    with served(web) as url:
        browser.get(url)
        page.wait_for_status("pause 1 of")
        deadline = time.monotonic() + 20
        while not browser.execute_script("return navigator.serviceWorker.controller !== null;"):
            assert time.monotonic() < deadline, "no service worker took the page"
            time.sleep(0.1)
        open_section(page, 1000)
    # The server is gone: the page, the section and its module come from the cache.
    browser.get(url)
    page.wait_for_status("pause 1 of")
    open_section(page, 1000)
    check_bounds(table(page), [1, 10, 100, 1000])


def test_the_explorers_tree_links_to_the_section(browser, page_url):
    browser.get(page_url)
    page = Page(browser)
    page.wait_for_status("pause 1 of")
    browser.execute_script("document.getElementById('explore').open = true;")
    link = browser.find_element(page.by.CSS_SELECTOR, "#explore-tree a[href='#cost']")
    assert link.text == "See what a search costs"
    browser.execute_script(CHOOSE_UP_TO, "1000")
    link.click()
    wait_measured(page)
    assert browser.execute_script("return document.getElementById('cost').open;")
