"""The page without a network and installed: its service worker keeps the
page at the first visit and an experiment when it is first fetched, a
reload with the server gone runs them from there, and a new build replaces
what was kept at the next visit with a network; the manifest makes the page
installable. In headless Chromium, each test with a server (an origin, and
so a worker) of its own, stopped to cut the network."""

import shutil
import time
from pathlib import Path

from browsers import PATIENCE, Page, console_written, nginx_served, served
from lesson import WAITS, expected_screens


def wait_until(page, script, *args):
    """Waits until the async script (which calls done) gives a true value."""
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        value = page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];" + script, *args)
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"not so in time: {script}")


def controlled(page):
    """Waits until the page's worker has kept the page's files and runs the page."""
    wait_until(page, "done(navigator.serviceWorker.controller !== null);")
    return page.driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "caches.keys().then(done);")


def run_experiment(page, title):
    """Chooses the experiment and goes through its pauses; gives the status at its end."""
    page.choose_experiment(title)
    pause = 1
    while "ended" not in page.wait_for_status(f"pause {pause} of", "ended"):
        page.type(page.keys.ENTER)
        pause += 1
    assert pause > 1
    return page.status()


def titles(page):
    return [button.text for button in page.experiment_buttons()]


def test_a_reload_without_a_network_runs_the_lesson_and_an_experiment_fetched_before(
        browser, request, tmp_path):
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    page = Page(browser)
    with served(web) as url:
        browser.get(url)
        assert page.wait_for_status("pause 1 of") == f"Waiting for a key at pause 1 of {WAITS}."
        assert len(controlled(page)) == 1
        first, second = titles(page)[:2]
        ended = run_experiment(page, first)
        wait_until(page, "caches.match('experiments/1/map-lesson.wasm').then((r) => done(!!r));")
    browser.get_log("browser")

    # The server is gone: everything below comes from what the worker kept.
    browser.get(url)
    assert page.driver.find_element(page.by.TAG_NAME, "h1").text.startswith("map-lesson")
    page.run_to_the_end(lambda: page.type(page.keys.ENTER))
    assert run_experiment(page, first) == ended
    assert page.driver.find_element(page.by.ID, "experiment-title").text == first
    assert console_written(browser) == []
    # An experiment never fetched is not there: the network really is cut.
    page.driver.find_element(
        page.by.XPATH, f"//ul[@id='experiment-list']//button[. = '{second}']").click()
    deadline = time.monotonic() + PATIENCE
    introduction = page.driver.find_element(page.by.CSS_SELECTOR, "#experiment .introduction")
    while "could not be loaded" not in introduction.text and time.monotonic() < deadline:
        time.sleep(0.05)
    assert introduction.text.startswith("The experiment could not be loaded:")
    browser.get_log("browser")


def test_the_page_sent_with_brotli_runs_the_lesson_online_and_then_offline(browser, request):
    """As a host sends it with its brotli copies (nginx, docs/web.md): the
    worker keeps each file as the page asked for it, unpacked, and never
    a compressed copy of its own."""
    page = Page(browser)
    web = Path(request.config.getoption("--web"))
    with nginx_served(web) as url:
        browser.get(url)
        page.run_to_the_end(lambda: page.type(page.keys.ENTER))
        controlled(page)
        kept = page.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "caches.keys().then((names) => caches.open(names[0]))"
            ".then((cache) => cache.keys().then((requests) => Promise.all(requests.map("
            "  (request) => cache.match(request).then((response) => response.arrayBuffer())"
            "    .then((bytes) => [new URL(request.url).pathname, bytes.byteLength])))))"
            ".then(done);")
    sizes = dict(kept)
    assert not [name for name in sizes if name.endswith((".br", ".gz"))], sorted(sizes)
    for name in ("/map-lesson.wasm", "/xterm/xterm.js", "/page.js"):
        assert sizes[name] == (web / name.lstrip("/")).stat().st_size, name
    assert console_written(browser) == []

    # nginx is gone: the lesson runs from what the worker kept.
    browser.get(url)
    page.run_to_the_end(lambda: page.type(page.keys.ENTER))
    assert console_written(browser) == []


def test_a_new_build_replaces_the_kept_files_at_the_next_visit_with_a_network(
        browser, request, tmp_path):
    web = tmp_path / "web"
    shutil.copytree(request.config.getoption("--web"), web)
    page = Page(browser)
    with served(web) as url:
        browser.get(url)
        assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
        [old] = controlled(page)

        # A new build: another page, and a worker with another build id.
        index = web / "index.html"
        index.write_text(index.read_text(encoding="utf-8").replace(
            "<h1>map-lesson:", "<h1>map-lesson, built anew:"), encoding="utf-8")
        worker = web / "service-worker.js"
        build = old.removeprefix("map-lesson-")
        worker.write_text(worker.read_text(encoding="utf-8").replace(build, "0" * len(build)),
                          encoding="utf-8")
        browser.get(url)
        assert page.driver.find_element(page.by.TAG_NAME, "h1").text.startswith(
            "map-lesson, built anew:"), "the visit with a network shows the new build"
        wait_until(page, "caches.keys().then((names) => done("
                   " names.length === 1 && names[0] === arguments[0]));",
                   "map-lesson-" + "0" * len(build))
    browser.get_log("browser")

    # Without a network, what was kept is the new build.
    browser.get(url)
    assert page.driver.find_element(page.by.TAG_NAME, "h1").text.startswith(
        "map-lesson, built anew:")
    assert page.wait_for(expected_screens(True)[0]) == expected_screens(True)[0]
    assert console_written(browser) == []


def test_the_manifest_makes_the_page_installable(browser, request, tmp_path):
    page = Page(browser)
    with served(request.config.getoption("--web")) as url:
        browser.get(url)
        assert page.wait_for_status("pause 1 of") == f"Waiting for a key at pause 1 of {WAITS}."
        controlled(page)
        manifest = browser.execute_cdp_cmd("Page.getAppManifest", {})
        assert manifest["errors"] == [], manifest["errors"]
        assert '"name": "map-lesson: a class roster in a std::map"' in manifest["data"]
        assert browser.execute_cdp_cmd("Page.getInstallabilityErrors", {}) == {
            "installabilityErrors": []}
        # Each icon is served, as the type the manifest says.
        for icon, kind in (("icon.svg", "image/svg+xml"), ("icon-192.png", "image/png"),
                           ("icon-512.png", "image/png")):
            assert page.driver.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "fetch(arguments[0]).then((r) => done([r.status, r.headers.get('Content-Type')]));",
                icon) == [200, kind]
    assert console_written(browser) == []
