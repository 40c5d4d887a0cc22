"""Firefox, driven through Marionette: its own remote protocol, which
geckodriver would otherwise translate WebDriver into. Debian ships Firefox
ESR but not geckodriver, so the tests speak Marionette themselves: the few
WebDriver commands that they use, with the same names and arguments."""

import json
import shutil
import socket
import subprocess
import tempfile
import time
from pathlib import Path

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class Firefox:
    def __init__(self, binary, patience=30):
        self.profile = tempfile.mkdtemp(prefix="map-lesson-firefox-")
        # Port 0: Firefox picks a free port and writes it into the profile.
        Path(self.profile, "user.js").write_text(
            'user_pref("marionette.port", 0);\n'
            'user_pref("browser.shell.checkDefaultBrowser", false);\n'
            'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
            'user_pref("app.update.disabledForTesting", true);\n')
        self.process = subprocess.Popen(
            [binary, "--headless", "--marionette", "--no-remote", "--profile", self.profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = Path(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + patience
        while not port_file.exists() or not port_file.read_text().strip():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.quit()
                raise RuntimeError("Firefox did not open its Marionette port")
            time.sleep(0.1)
        self.socket = socket.create_connection(("127.0.0.1", int(port_file.read_text())))
        self.stream = self.socket.makefile("rb")
        self.last_id = 0
        self._read()  # Marionette's greeting
        self._command("WebDriver:NewSession", {"capabilities": {}})

    def _read(self):
        """One message: its length in decimal, a colon, then its JSON."""
        length = b""
        while (byte := self.stream.read(1)) != b":":
            if not byte:
                raise RuntimeError("Firefox closed its Marionette connection")
            length += byte
        return json.loads(self.stream.read(int(length)))

    def _command(self, name, parameters):
        self.last_id += 1
        message = json.dumps([0, self.last_id, name, parameters]).encode()
        self.socket.sendall(str(len(message)).encode() + b":" + message)
        _, _, error, result = self._read()
        if error:
            raise RuntimeError(f"{name}: {error.get('message', error)}")
        return result

    def get(self, url):
        self._command("WebDriver:Navigate", {"url": url})

    def execute_script(self, script, *args):
        arguments = [{ELEMENT: arg.id} if isinstance(arg, Element) else arg for arg in args]
        return self._command("WebDriver:ExecuteScript",
                             {"script": script, "args": arguments})["value"]

    def find_elements(self, by, value):
        # Marionette finds by the WebDriver strategies; an id is a selector.
        if by == "id":
            by, value = "css selector", f"#{value}"
        found = self._command("WebDriver:FindElements", {"using": by, "value": value})
        return [Element(self, item[ELEMENT]) for item in found]

    def find_element(self, by, value):
        found = self.find_elements(by, value)
        if not found:
            raise LookupError(f"no element {by}={value}")
        return found[0]

    def quit(self):
        if getattr(self, "socket", None):
            try:
                self._command("WebDriver:DeleteSession", {})
            except (OSError, RuntimeError):
                pass
            self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Element:
    def __init__(self, browser, element_id):
        self.browser = browser
        self.id = element_id

    def send_keys(self, *keys):
        self.browser._command("WebDriver:ElementSendKeys", {"id": self.id, "text": "".join(keys)})

    def click(self):
        self.browser._command("WebDriver:ElementClick", {"id": self.id})

    @property
    def text(self):
        return self.browser._command("WebDriver:GetElementText", {"id": self.id})["value"]

    def get_attribute(self, name):
        return self.browser._command("WebDriver:GetElementAttribute",
                                     {"id": self.id, "name": name})["value"]
