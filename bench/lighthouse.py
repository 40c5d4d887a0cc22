"""Measures the web page as a static host serves it: nginx on 127.0.0.1
with gzip and a cache lifetime, Lighthouse (mobile) in headless Chromium.
Prints Lighthouse's four scores and the page's size, before and after
compression, of what the first load fetches.

Usage: lighthouse.py WEB_FOLDER LIGHTHOUSE_COMMAND
"""

import gzip
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

NGINX_CONF = """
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
        application/wasm wasm;
    }}
    gzip on;
    gzip_types text/css text/javascript application/wasm;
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


def first_load(web):
    """The files the first load fetches: the page and what it names."""
    page = (web / "index.html").read_text(encoding="utf-8")
    return [path for path in sorted(web.rglob("*"))
            if path.is_file() and (path.name == "index.html"
                                   or path.relative_to(web).as_posix() in page
                                   or path.name == "map-lesson.wasm")]


def main():
    web, lighthouse = Path(sys.argv[1]).resolve(), sys.argv[2]
    chromium = os.environ.get("MAP_LESSON_CHROMIUM") or shutil.which("chromium")
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"
    files = first_load(web)
    raw = sum(path.stat().st_size for path in files)
    packed = sum(len(gzip.compress(path.read_bytes(), 6)) for path in files)

    with tempfile.TemporaryDirectory() as folder:
        port = free_port()
        conf = Path(folder) / "nginx.conf"
        conf.write_text(NGINX_CONF.format(folder=folder, port=port, web=web))
        server = subprocess.Popen([nginx, "-c", str(conf), "-p", folder])
        try:
            time.sleep(0.5)
            flags = "--headless=new --disable-gpu --no-first-run --disable-background-networking"
            if hasattr(os, "geteuid") and os.geteuid() == 0:
                flags += " --no-sandbox"
            report = Path(folder) / "report.json"
            subprocess.run(
                [lighthouse, f"http://127.0.0.1:{port}/index.html", "--quiet",
                 "--output=json", f"--output-path={report}", f"--chrome-flags={flags}",
                 "--form-factor=mobile"],
                env={**os.environ, "CHROME_PATH": chromium}, check=True)
            result = json.loads(report.read_text())
            if os.environ.get("MAP_LESSON_LIGHTHOUSE_REPORT"):
                shutil.copy(report, os.environ["MAP_LESSON_LIGHTHOUSE_REPORT"])
        finally:
            server.terminate()
            server.wait()

    print(f"Lighthouse {result['lighthouseVersion']}, mobile:")
    for category in result["categories"].values():
        print(f"  {category['title']}: {round(category['score'] * 100)}")
    for audit in ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                  "cumulative-layout-shift"):
        print(f"  {result['audits'][audit]['title']}: {result['audits'][audit]['displayValue']}")
    print(f"First load: {len(files)} files, {raw / 1024:.0f} KB, "
          f"{packed / 1024:.0f} KB compressed (gzip -6)")


if __name__ == "__main__":
    main()
