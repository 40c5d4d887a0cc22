"""The explorer's session kept, shared and taken home, in real browsers: a
session survives a reload; its link, opened in a fresh Chromium profile,
gives the same trees, online and with the server gone; bad links say why and
run nothing; "Download as C++" gives the bytes of map-explore --cpp, built
natively from explore/; a short link in WebKit and Firefox."""

import json
import shutil
import subprocess
import tempfile
import time
import urllib.parse
from pathlib import Path

import pytest

from browsers import PATIENCE, Page, console_written, served, start_chromium
from test_web_explore import Explorer, drawn
from test_web_offline import controlled, wait_until

# One statement of most kinds, a refused line and a name that is HTML.
SESSION = [
    'roster.insert({"Ada Ash", \'A\'});',
    'roster.find("Kwame Ito");',
    'roster.fnd("Bea Okon");',
    'roster.erase("Milo Ferris");',
    'roster["Zo\u00eb Achter"] = \'B\';',
    'roster.at("Nobody");',
    'roster["<img src=x onerror=alert(1)>"] = \'A\';',
    "roster.lower_bound(\"K\");",
]


def link_to(url, statements):
    """The link as the page writes it, with encodeURIComponent's escapes."""
    return url + "#explore=" + urllib.parse.quote("\n".join(statements), safe="!'()*")


def wait_for_status(explorer, text):
    deadline = time.monotonic() + PATIENCE
    while text not in explorer.status() and time.monotonic() < deadline:
        time.sleep(0.05)
    assert text in explorer.status(), explorer.status()


def every_step(explorer):
    """The step text and the tree drawn at each step, from the last back to 0."""
    driver = explorer.driver
    k, n = explorer.step()
    assert k == n
    steps = []
    while True:
        steps.append((driver.find_element(explorer.page.by.ID, "explore-step").text,
                      drawn(driver)))
        if explorer.step()[0] == 0:
            return steps
        driver.find_element(explorer.page.by.ID, "explore-back").click()


def no_html_from_the_session(driver):
    return driver.execute_script(
        "return document.querySelectorAll('img').length === 0 &&"
        " Array.from(document.querySelectorAll('#explore-tree g.node'),"
        "  (g) => g.dataset.key).includes('<img src=x onerror=alert(1)>');")


@pytest.fixture
def fresh_profile():
    """A second Chromium, with a profile of its own: a learner's who was sent the link."""
    profile = tempfile.mkdtemp(prefix="map-lesson-fresh-")
    driver = start_chromium(profile)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


def test_a_session_survives_a_reload_and_its_link_opens_it_in_a_fresh_profile_and_offline(
        browser, fresh_profile, request, tmp_path):
    fresh = fresh_profile
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    page = Page(browser)
    explorer = Explorer(page)
    with served(web) as url:
        browser.get(url)
        explorer.open()
        for statement in SESSION:
            explorer.enter(statement)
        assert no_html_from_the_session(browser)
        steps = every_step(explorer)
        assert len(steps) == len(SESSION) + 1

        browser.refresh()
        wait_for_status(explorer, "kept from the last visit")
        assert every_step(explorer) == steps

        origin = url.split("/index.html")[0]
        browser.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        browser.find_element(page.by.ID, "explore-copy-link").click()
        wait_for_status(explorer, "is on the clipboard")
        link = browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[arguments.length - 1]);")
        assert link == link_to(url, SESSION)
        # Refused the clipboard, the page shows the link, selected.
        browser.execute_cdp_cmd("Browser.setPermission", {
            "origin": origin, "permission": {"name": "clipboard-write"}, "setting": "denied"})
        browser.find_element(page.by.ID, "explore-copy-link").click()
        wait_for_status(explorer, "selected below")
        shown = browser.execute_script(
            "const box = document.getElementById('explore-link');"
            "return [box.value, box.selectionStart, box.selectionEnd, document.activeElement.id,"
            " box.getBoundingClientRect().height > 0];")
        assert shown == [link, 0, len(link), "explore-link", True]
        browser.get_log("browser")

        other = Explorer(Page(fresh))
        fresh.get(link)
        wait_for_status(other, f"The link's {len(SESSION)} statements ran")
        assert no_html_from_the_session(fresh)
        assert every_step(other) == steps
        # The fragment is gone: a reload reopens the session from storage.
        assert "#" not in fresh.current_url
        controlled(Page(fresh))
        wait_until(Page(fresh), "caches.match('explore/map-explore.wasm').then((r) => done(!!r));")
        fresh.get_log("browser")

    # The server is gone: the worker's copy opens the link, then keeps it.
    fresh.get("about:blank")
    fresh.get(link)
    wait_for_status(other, f"The link's {len(SESSION)} statements ran")
    assert every_step(other) == steps
    fresh.refresh()
    wait_for_status(other, "kept from the last visit")
    assert every_step(other) == steps
    # Start over clears what was kept: the next visit starts afresh.
    fresh.find_element(other.page.by.ID, "explore-start-over").click()
    wait_for_status(other, "Started over")
    assert other.step() == (0, 0) and len(drawn(fresh)[0]) == 6
    fresh.refresh()
    other.open()
    assert other.step() == (0, 0)
    assert console_written(fresh) == []


BAD_LINKS = {
    "201 statements": ("roster.size();\n" * 201).rstrip("\n"),
    "17 KB": 'roster["' + "x" * 40 + "\"];\n" * 360,
    "a broken escape": "%E0%A4%A",
}


@pytest.mark.parametrize("fragment", BAD_LINKS.values(), ids=BAD_LINKS.keys())
def test_a_bad_link_says_why_and_runs_nothing(page, page_url, fragment):
    if "%" not in fragment:
        fragment = urllib.parse.quote(fragment, safe="")
    page.driver.get("about:blank")
    page.driver.get(page_url + "#explore=" + fragment)
    explorer = Explorer(page)
    wait_for_status(explorer, "nothing was run")
    status = explorer.status()
    assert ("201 statements" in status) == fragment.startswith("roster.size")
    assert ("KB long" in status) == (len(fragment) > 16 * 1024)
    assert explorer.step() == (0, 0)
    rows = page.driver.execute_script(
        "return document.querySelector('#explore-terminal .xterm-rows').textContent;")
    assert "roster>" not in rows
    assert len(drawn(page.driver)[0]) == 6


@pytest.fixture(scope="module")
def native_explore(request, tmp_path_factory):
    """map-explore built natively from explore/, as `make explore` builds it."""
    source = request.config.getoption("--source")
    assert source, "run with --source=FOLDER, the project's sources"
    program = tmp_path_factory.mktemp("native") / "map-explore"
    subprocess.run(["c++", "-std=c++17", "-O1", f"-I{Path(source, 'tree_reader')}",
                    "-o", str(program),
                    *sorted(str(path) for path in Path(source, "explore").glob("*.cpp"))],
                   check=True, timeout=300)
    return program


# A byte-order mark before the first line is read as map-explore reads it:
# dropped, by the one reader of lines, on the page as natively.
@pytest.mark.parametrize("first", ["", "\ufeff"], ids=["plain", "byte-order mark"])
def test_download_as_cpp_gives_map_explores_program_byte_for_byte(page, native_explore,
                                                                  tmp_path, first):
    downloads = tmp_path / "downloads"
    downloads.mkdir()
    page.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                {"behavior": "allow", "downloadPath": str(downloads)})
    explorer = Explorer(page)
    explorer.open()
    session = [first + SESSION[0], *SESSION[1:], 'roster["Who??=x"] = \'?\';',
               "displayRoster();", "help"]
    for statement in session:
        explorer.enter(statement)
    # The session kept is the statements as typed, the mark too.
    kept = page.driver.execute_script("return localStorage.getItem('map-lesson-explore');")
    assert json.loads(kept)[0] == session[0]
    page.driver.find_element(page.by.ID, "explore-download").click()
    wait_for_status(explorer, "roster-session.cpp")
    file = downloads / "roster-session.cpp"
    deadline = time.monotonic() + PATIENCE
    while not file.exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    stdin = "".join(f"{line}\n" for line in session).encode()
    written = subprocess.run([str(native_explore), "--cpp"], input=stdin, capture_output=True,
                             check=False, timeout=20)
    # Its refused line, roster.fnd, makes --cpp's status 1, as when it runs.
    assert written.returncode == 1
    assert file.read_bytes() == written.stdout
    # And it prints the program's answers, less what the noting comparator adds.
    built = subprocess.run(["g++", "-std=c++17", "-Wall", "-Wextra", "-Werror", "-o",
                            str(tmp_path / "session"), str(file)], capture_output=True,
                           timeout=120, check=False)
    assert built.returncode == 0, built.stderr.decode(errors="replace")
    printed = subprocess.run([str(tmp_path / "session")], capture_output=True, check=True,
                             timeout=20).stdout
    # The session's refused line, roster.fnd, makes map-explore's status 1.
    ran = subprocess.run([str(native_explore)], input=stdin, capture_output=True, timeout=20,
                         check=False)
    assert ran.returncode == 1, ran.stderr.decode(errors="replace")
    answers = ran.stdout
    assert printed.split(b"\n") == [line for line in answers.split(b"\n")
                                    if not line.startswith((b"compared with ", b"moves", b"walked"))]


def test_a_short_link_in_each_engine(any_page, page_url):
    statements = ['roster.insert({"Ben Cole", \'C\'});', 'roster.find("Ben Cole");']
    any_page.driver.get(link_to(page_url, statements))
    explorer = Explorer(any_page)
    wait_for_status(explorer, "The link's 2 statements ran")
    assert explorer.step() == (2, 2)
    lines, marks = drawn(any_page.driver)
    assert any(line.startswith("Ben Cole | 'C' |") for line in lines)
    assert "Ben Cole" in marks
    any_page.driver.find_element(any_page.by.ID, "explore-back").click()
    assert explorer.step() == (1, 2)


def test_storage_that_refuses_loses_only_the_keeping_with_one_note(browser, page_url):
    # Every write to the storage fails, as when it is full or turned off.
    script = browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "Storage.prototype.setItem = function () {"
                  " throw new DOMException('full', 'QuotaExceededError'); };"})
    try:
        browser.get(page_url)
        page = Page(browser)
        explorer = Explorer(page)
        explorer.open()
        explorer.enter('roster["Ada Ash"] = \'A\';')
        assert "does not keep the session" in explorer.status()
        explorer.enter('roster.find("Ada Ash");')
        assert explorer.status() == "Done.", "the note is given once"
        assert any(line.startswith("Ada Ash |") for line in drawn(browser)[0])
        assert console_written(browser) == []
    finally:
        browser.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                {"identifier": script["identifier"]})
