"""The web page in real browsers, for the browser tests: a server on
127.0.0.1 for the page's folder, headless Chromium (Selenium), WebKit
(WebKitGTK's MiniBrowser on an X server of its own) and Firefox (through its
Marionette protocol), and a Page that reads the terminal's rows as a learner
sees them. Loaded by conftest.py as a plugin."""

import contextlib
import functools
import http.server
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import pytest

from lesson import WAITS, expected_screens

QUIET = 0.5  # seconds without change that show the page is waiting
PATIENCE = 20  # seconds for the page to show what it must


@contextlib.contextmanager
def served(folder):
    """A server for folder on 127.0.0.1; gives the URL of its page."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/index.html"
    finally:
        server.shutdown()
        server.server_close()


# The page as a host serves it (docs/web.md): nginx sends each file's copy
# compressed at build time, brotli's where the browser takes brotli, else
# gzip's, and every other file as it is; with a cache lifetime.
NGINX_CONF = """
load_module {modules}/ngx_http_brotli_static_module.so;
daemon off;
pid {folder}/nginx.pid;
error_log {folder}/error.log;
events {{ worker_connections 64; }}
http {{
    access_log off;
    client_body_temp_path {folder}/body;
    proxy_temp_path {folder}/proxy;
    fastcgi_temp_path {folder}/fastcgi;
    uwsgi_temp_path {folder}/uwsgi;
    scgi_temp_path {folder}/scgi;
    types {{
        text/html html;
        text/css css;
        text/javascript js;
        application/json json;
        application/wasm wasm;
        application/manifest+json webmanifest;
        image/svg+xml svg;
        image/png png;
    }}
    brotli_static on;
    gzip_static on;
    gzip_vary on;
    server {{
        listen 127.0.0.1:{port};
        root {web};
        expires 1h;
    }}
}}
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@contextlib.contextmanager
def nginx_served(folder):
    """nginx on 127.0.0.1 for folder, sending the files' brotli and gzip
    copies (Debian's nginx and libnginx-mod-http-brotli-static); gives the
    URL of its page."""
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    built = subprocess.run([nginx, "-V"], capture_output=True, text=True).stderr
    modules = next((option.split("=", 1)[1] for option in built.split()
                    if option.startswith("--modules-path=")), "/usr/lib/nginx/modules")
    with tempfile.TemporaryDirectory() as work:
        port = free_port()
        conf = Path(work) / "nginx.conf"
        conf.write_text(NGINX_CONF.format(modules=modules, folder=work, port=port,
                                          web=Path(folder).resolve()))
        server = subprocess.Popen([nginx, "-c", str(conf), "-p", work])
        try:
            # Up once it takes a connection.
            deadline = time.monotonic() + PATIENCE
            while True:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    if server.poll() is not None or time.monotonic() > deadline:
                        raise AssertionError("nginx did not start: "
                                             + (Path(work) / "error.log").read_text())
                    time.sleep(0.05)
            yield f"http://127.0.0.1:{port}/index.html"
        finally:
            server.terminate()
            server.wait()


# Noted by the page's own document from its start: the moment the status
# first says that the lesson waits at pause 1.
NOTE_FIRST_PAUSE = """
new MutationObserver(function (changes, observer) {
  if (document.getElementById('status')?.textContent.includes('pause 1 of')) {
    window.firstPauseAt = performance.now();
    observer.disconnect();
  }
}).observe(document, { subtree: true, childList: true, characterData: true });
"""
FETCHED = """return [performance.getEntriesByType('navigation')[0]]
  .concat(performance.getEntriesByType('resource')).map((entry) => [entry.name,
    entry.startTime, entry.transferSize, entry.encodedBodySize, entry.decodedBodySize]);"""


def fetched(driver, origin):
    """What the page has fetched so far: (name relative to origin, start time,
    bytes sent with their headers, bytes sent, bytes unpacked), in order."""
    return [(name.removeprefix(origin), *rest) for name, *rest in driver.execute_script(FETCHED)]


def first_load(driver, url):
    """Opens url in Chromium, and gives what the page fetched up to the moment
    the lesson first waited at pause 1, as fetched() does."""
    noted = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": NOTE_FIRST_PAUSE})
    try:
        driver.get(url)
        deadline = time.monotonic() + PATIENCE
        while not driver.execute_script("return window.firstPauseAt;"):
            assert time.monotonic() < deadline, "the lesson never waited at pause 1"
            time.sleep(0.05)
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                               {"identifier": noted["identifier"]})
    first_pause = driver.execute_script("return window.firstPauseAt;")
    return [entry for entry in fetched(driver, url.rsplit("/", 1)[0] + "/")
            if entry[1] < first_pause]


@pytest.fixture(scope="session")
def page_url(request):
    folder = request.config.getoption("--web")
    assert folder, "run with --web=FOLDER"
    with served(folder) as url:
        yield url


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}
    # Paths that a test makes this server answer with 404.
    missing = set()

    def do_GET(self):
        if self.path in self.missing:
            self.send_error(404)
        else:
            super().do_GET()

    def log_message(self, *args):
        pass


def first_visit(browser, url):
    """Makes the next load of url a first visit again: without the service
    worker that an earlier test's visit registered, and without its cache
    (whose requests throttling and a disabled HTTP cache do not reach)."""
    origin = url.split("/index.html")[0]
    browser.execute_cdp_cmd("Storage.clearDataForOrigin", {
        "origin": origin, "storageTypes": "service_workers,cache_storage"})


def start_chromium(profile):
    """Headless Chromium with its own profile folder."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    chromium = os.environ.get("MAP_LESSON_CHROMIUM") or shutil.which("chromium")
    driver_path = os.environ.get("MAP_LESSON_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver_path:
        pytest.fail("needs chromium and chromedriver (Debian's chromium, chromium-driver)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,1400", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        # Chromium's sandbox refuses to start as root.
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(driver_path), options=options)


@pytest.fixture(scope="session")
def browser():
    profile = tempfile.mkdtemp(prefix="map-lesson-chromium-")
    driver = start_chromium(profile)
    yield driver
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


@pytest.fixture(autouse=True)
def no_session_left(request):
    """Drops the explorer's session that a test left in the page's storage
    (the page reopens a kept session), so that the next test starts without."""
    yield
    if "browser" in request.fixturenames and "page_url" in request.fixturenames:
        origin = request.getfixturevalue("page_url").split("/index.html")[0]
        request.getfixturevalue("browser").execute_cdp_cmd(
            "Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "local_storage"})
    for engine in ("webkit", "firefox"):
        if engine in request.fixturenames:
            with contextlib.suppress(Exception):  # a page of another origin, or none
                request.getfixturevalue(engine).execute_script("window.localStorage.clear();")


@pytest.fixture(scope="session")
def webkit():
    """WebKit, the engine of Safari on every iPhone and iPad: WebKitGTK's
    MiniBrowser driven by WebKitWebDriver, on an X server of its own."""
    from selenium import webdriver
    from selenium.webdriver.webkitgtk.options import Options

    driver_path = os.environ.get("MAP_LESSON_WEBKITDRIVER") or shutil.which("WebKitWebDriver")
    browser_path = os.environ.get("MAP_LESSON_MINIBROWSER") or next(
        iter(sorted(Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser"))), None)
    xvfb = shutil.which("Xvfb")
    if not driver_path or not browser_path or not xvfb:
        pytest.fail("needs WebKitWebDriver, MiniBrowser and Xvfb "
                    "(Debian's webkit2gtk-driver, xvfb)")
    read_end, write_end = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp",
                               "-screen", "0", "1280x1024x24"], pass_fds=(write_end,),
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    assert number, "Xvfb did not start"
    saved = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = f":{number}"
    options = Options()
    options.binary_location = str(browser_path)
    options.add_argument("--automation")
    try:
        driver = webdriver.WebKitGTK(executable_path=driver_path, options=options)
    finally:
        if saved is None:
            del os.environ["DISPLAY"]
        else:
            os.environ["DISPLAY"] = saved
    yield driver
    driver.quit()
    server.terminate()
    server.wait()


@pytest.fixture(scope="session")
def firefox():
    """Firefox, headless, through its own Marionette protocol."""
    from marionette import Firefox

    binary = (os.environ.get("MAP_LESSON_FIREFOX") or shutil.which("firefox-esr")
              or shutil.which("firefox"))
    if not binary:
        pytest.fail("needs Firefox (Debian's firefox-esr)")
    driver = Firefox(binary)
    yield driver
    driver.quit()


class Page:
    def __init__(self, driver):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        self.driver = driver
        self.keys = Keys
        self.by = By

    def rows(self):
        """The terminal's visible rows, as text, without trailing spaces or
        trailing empty rows."""
        rows = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.xterm-rows > div'),"
            " (row) => row.textContent);")
        rows = [row.replace("\u00a0", " ").rstrip() for row in rows]
        while rows and not rows[-1]:
            rows.pop()
        return rows

    def wait_for(self, rows):
        deadline = time.monotonic() + PATIENCE
        shown = self.rows()
        while shown != rows and time.monotonic() < deadline:
            time.sleep(0.05)
            shown = self.rows()
        return shown

    def assert_waits(self, rows):
        time.sleep(QUIET)
        assert self.rows() == rows, "the screen changed without a key"
        assert "ended" not in self.status()

    def type(self, keys):
        textarea = self.driver.find_element(self.by.CSS_SELECTOR, ".xterm-helper-textarea")
        textarea.send_keys(keys)

    def status(self):
        return self.driver.find_element(self.by.ID, "status").text

    def wait_for_status(self, *texts):
        """Waits until the status holds one of texts; returns the status
        that did (or the last one read), not one read again after it."""
        deadline = time.monotonic() + PATIENCE
        while True:
            status = self.status()
            if any(text in status for text in texts) or time.monotonic() >= deadline:
                return status
            time.sleep(0.05)

    def experiment_buttons(self):
        """The experiments' buttons, once the list has come: it is fetched
        after the lesson's first pause, so the pause alone does not say it
        is there."""
        deadline = time.monotonic() + PATIENCE
        while True:
            buttons = self.driver.find_elements(self.by.CSS_SELECTOR, "#experiment-list button")
            if buttons:
                return buttons
            assert time.monotonic() < deadline, "the experiments were not listed"
            time.sleep(0.05)

    def choose_experiment(self, title, click=None):
        """Chooses the experiment by its title (with click(button), or a
        click) and waits until its run has started. The list comes once the
        lesson waits at its first pause: its button is waited for. The
        choice is named at once, while its files are still on their way, and
        the lesson before it goes on waiting until they have come: the run
        has started only once the title beside the terminal is the
        experiment's, which the page writes as it starts the run."""
        path = f"//ul[@id='experiment-list']//button[. = '{title}']"
        deadline = time.monotonic() + PATIENCE
        while not self.driver.find_elements(self.by.XPATH, path) and time.monotonic() < deadline:
            time.sleep(0.05)
        button = self.driver.find_element(self.by.XPATH, path)
        (click or (lambda chosen: chosen.click()))(button)
        deadline = time.monotonic() + PATIENCE
        while self.driver.find_element(self.by.ID, "running-title").text != title:
            assert time.monotonic() < deadline, f"experiment {title!r} did not start"
            time.sleep(0.05)

    def start_again(self):
        self.driver.find_element(self.by.ID, "start-again").click()

    def focused(self):
        """What has the focus: the element's id, or "terminal" for the
        terminal's own input."""
        return self.driver.execute_script(
            "const e = document.activeElement;"
            "return e.closest('#terminal') ? 'terminal' : (e.id || e.dataset.file || e.tagName);")

    def run_to_the_end(self, press, screens=None):
        """Goes through the five screens (the lesson's own, unless given),
        calling press() at each wait."""
        for index, rows in enumerate(screens or expected_screens(True)):
            assert self.wait_for(rows) == rows, f"screen {index}"
            if index < WAITS:
                assert self.wait_for_status(f"pause {index + 1} of {WAITS}") \
                    == f"Waiting for a key at pause {index + 1} of {WAITS}."
                press()
        assert self.wait_for_status("ended") == "The lesson has ended (exit status 0)."


def console_written(driver):
    """What the page has written to Chromium's console since last asked.
    xterm's note that a task of its idle queue ran past the browser's idle
    deadline is left out: a slow or busy machine gives it, not a fault."""
    return [entry for entry in driver.get_log("browser")
            if "task queue exceeded allotted deadline" not in entry["message"]]


@pytest.fixture
def page(browser, page_url):
    browser.get(page_url)
    browser.get_log("browser")  # start each test with an empty console
    yield Page(browser)
    assert console_written(browser) == [], "the page wrote to the browser's console"


@pytest.fixture(params=["chromium", "webkit", "firefox"])
def any_page(request, page_url):
    """The page in each engine: Chromium, WebKit and Firefox (whose console
    logs are not read: neither driver offers them)."""
    if request.param == "chromium":
        yield request.getfixturevalue("page")
    else:
        driver = request.getfixturevalue(request.param)
        driver.get(page_url)
        yield Page(driver)
