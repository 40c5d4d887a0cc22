"""Measures the web page as a static host serves it: nginx on 127.0.0.1
sending the files' brotli and gzip copies that the build wrote, with a cache
lifetime (docs/web.md), and Lighthouse (mobile) in headless Chromium.
Prints Lighthouse's four scores and the size of what the first load
fetched, unpacked and as sent.

Usage: lighthouse.py WEB_FOLDER LIGHTHOUSE_COMMAND
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[1] / "tests" / "e2e" / "harness"))
from browsers import nginx_served  # noqa: E402


def main():
    web, lighthouse = Path(sys.argv[1]).resolve(), sys.argv[2]
    chromium = os.environ.get("MAP_LESSON_CHROMIUM") or shutil.which("chromium")

    with tempfile.TemporaryDirectory() as folder, nginx_served(web) as url:
        flags = "--headless=new --disable-gpu --no-first-run --disable-background-networking"
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags += " --no-sandbox"
        report = Path(folder) / "report.json"
        subprocess.run(
            [lighthouse, url, "--quiet", "--output=json", f"--output-path={report}",
             f"--chrome-flags={flags}", "--form-factor=mobile"],
            env={**os.environ, "CHROME_PATH": chromium}, check=True)
        result = json.loads(report.read_text())
        if os.environ.get("MAP_LESSON_LIGHTHOUSE_REPORT"):
            shutil.copy(report, os.environ["MAP_LESSON_LIGHTHOUSE_REPORT"])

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
