"""Writes lesson_text.h: the lesson's whole text as a C string, taken from the
end-to-end tests' copy so that the benchmark programs write exactly what the
tests expect of map-lesson."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e" / "harness"))
from lesson import whole_lesson  # noqa: E402


def c_string(text):
    lines = text.decode("ascii").splitlines(keepends=True)
    quoted = ['    "' + line.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'
              for line in lines]
    return "\n".join(quoted)


def main():
    header = Path(sys.argv[1])
    header.write_text(
        "/* Made by lesson_text.py: the whole text of one lesson. */\n"
        "static const char lessonText[] =\n" + c_string(whole_lesson()) + ";\n",
        encoding="ascii")


if __name__ == "__main__":
    main()
