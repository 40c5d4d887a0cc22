"""Writes the web page's release zip from the files the build made for it,
named as they lie in the page's folder, each file worth compressing with its
copies at brotli's and gzip's best levels (scripts/precompress.py). The
entries come in sorted order, each with one fixed time and mode, so the same
page gives the same zip whenever, wherever and by whomever it is built.

  web_zip.py ZIP FOLDER NAME...
"""

import os
import sys
import zipfile
from pathlib import Path

from precompress import compressed, worth_compressing

# The earliest time a zip can hold.
TIME = (1980, 1, 1, 0, 0, 0)


def main(arguments):
    if len(arguments) < 3:
        sys.exit(__doc__)
    zip_path, folder, names = Path(arguments[0]), Path(arguments[1]), arguments[2:]
    names += [copy.relative_to(folder).as_posix() for name in names
              if worth_compressing(folder / name) for copy in compressed(folder / name)]
    zip_path.parent.mkdir(parents=True, exist_ok=True)
    part = zip_path.with_name(zip_path.name + ".part")
    with zipfile.ZipFile(part, "w") as archive:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name, date_time=TIME)
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, (folder / name).read_bytes(), compresslevel=9)
    # A zip is only there once it is whole.
    os.replace(part, zip_path)


if __name__ == "__main__":
    main(sys.argv[1:])
