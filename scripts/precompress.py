"""Writes each of the web page's files that is worth compressing once more,
compressed at the best level of brotli (NAME.br) and of gzip (NAME.gz),
beside it: a host that sends those as they are (nginx's brotli_static and
gzip_static, docs/web.md) sends the fewest bytes, and spends no time
compressing. A file that is already up to date is left alone; one too small
to be worth it has none (and loses any an earlier build left).

  precompress.py BROTLI FOLDER NAME...

BROTLI is brotli's command (Debian's brotli package).
"""

import gzip
import os
import subprocess
import sys
from pathlib import Path

# Text, and WebAssembly (whose code packs well): the images are packed already.
SUFFIXES = {".html", ".css", ".js", ".json", ".webmanifest", ".svg", ".wasm"}
# Below this a file fits in one network packet anyway.
SMALLEST = 1024
ENCODINGS = (".br", ".gz")


def worth_compressing(path):
    return path.suffix in SUFFIXES and path.stat().st_size > SMALLEST


def compressed(path):
    """The compressed copies of path, by encoding."""
    return [path.with_name(path.name + encoding) for encoding in ENCODINGS]


def write(brotli, path):
    packed, gzipped = compressed(path)
    # -k keeps the original.
    subprocess.run([brotli, "--best", "--force", "-k", "-o", str(packed), str(path)],
                   check=True)
    # No time and no name in the header: the same file gives the same bytes.
    gzipped.write_bytes(gzip.compress(path.read_bytes(), 9, mtime=0))
    # brotli gives its copy the original's time, cut to whole seconds, which
    # is older than the original: stamped now, it is seen as up to date, and
    # the next build leaves both copies alone rather than writing them again
    # under a server that may be sending them.
    os.utime(packed)


def main(arguments):
    if len(arguments) < 2:
        sys.exit(__doc__)
    brotli, folder = arguments[0], Path(arguments[1])
    for name in arguments[2:]:
        path = folder / name
        copies = compressed(path)
        if not worth_compressing(path):
            for copy in copies:
                copy.unlink(missing_ok=True)
        elif any(not copy.exists() or copy.stat().st_mtime < path.stat().st_mtime
                 for copy in copies):
            write(brotli, path)


if __name__ == "__main__":
    main(sys.argv[1:])
