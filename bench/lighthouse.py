"""Measures the web page as a static host serves it: nginx on 127.0.0.1
with gzip and a cache lifetime, Lighthouse (mobile) in headless Chromium.
Prints Lighthouse's four scores and the size of what the first load
fetched, unpacked and as sent.

Usage: lighthouse.py WEB_FOLDER LIGHTHOUSE_COMMAND
"""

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
        application/manifest+json webmanifest;
        image/svg+xml svg;
        image/png png;
    }}
    gzip on;
    # zlib's own default level, as Apache's mod_deflate and most hosts
    # compress; at nginx's default, 1, the first load is sent 15% larger.
    gzip_comp_level 6;
    gzip_types text/css text/javascript application/wasm application/manifest+json
        image/svg+xml;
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


def main():
    web, lighthouse = Path(sys.argv[1]).resolve(), sys.argv[2]
    chromium = os.environ.get("MAP_LESSON_CHROMIUM") or shutil.which("chromium")
    nginx = shutil.which("nginx") or "/usr/sbin/nginx"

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
    # What the page really fetched, as the server sent it and unpacked.
    requests = result["audits"]["network-requests"]["details"]["items"]
    sent = sum(request.get("transferSize", 0) for request in requests)
    unpacked = sum(request.get("resourceSize", 0) for request in requests)
    print(f"First load: {len(requests)} requests, {unpacked / 1024:.0f} KB, "
          f"{sent / 1024:.0f} KB sent compressed")


if __name__ == "__main__":
    main()
