"""The README and the pages of docs/, read as they are in the source folder:
every relative link leads to a file (and heading) that exists, no line is too
long to read, the README stays a front door, and the facts that a host or a
maintainer needs are still written somewhere."""

import re
from pathlib import Path

import pytest

LONGEST_LINE = 400
# A link or an image: [text](target) or ![alt](target), with an optional title.
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
CODE_SPAN = re.compile(r"(`+).*?\1")
PAGES = ["map-explore.md", "web.md", "building.md", "testing.md", "performance.md"]


@pytest.fixture(scope="module")
def source(request):
    folder = request.config.getoption("--source")
    assert folder, "run with --source=PATH, the project's source folder"
    return Path(folder)


def prose_lines(text):
    """(line number, line) of each line outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.splitlines(), start=1):
        marker = re.match(r"\s*(`{3,}|~{3,})", line)
        if marker and (fence is None or marker.group(1)[0] == fence[0]
                       and len(marker.group(1)) >= len(fence)):
            fence = marker.group(1) if fence is None else None
            continue
        if fence is None:
            yield number, line


def slug(heading):
    """The anchor that a Markdown renderer (GitHub's rule) gives a heading."""
    text = CODE_SPAN.sub(lambda span: span.group(0).strip("`"), heading).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    return {slug(line.lstrip("#")) for _, line in prose_lines(path.read_text(encoding="utf-8"))
            if re.match(r"#{1,6} ", line)}


def faults(path):
    """What is wrong with one Markdown file: its broken relative links and its
    lines over the limit, one message each."""
    found = []
    for number, line in prose_lines(path.read_text(encoding="utf-8")):
        where = f"{path.name}:{number}"
        if len(line) > LONGEST_LINE:
            found.append(f"{where}: {len(line)} characters")
        for target in LINK.findall(CODE_SPAN.sub("", line)):
            if re.match(r"[a-z][a-z0-9+.-]*:", target, re.I):
                continue  # an address with a scheme is not a file of the project
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path
            if not linked.is_file():
                found.append(f"{where}: no file {file_part}")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                found.append(f"{where}: no heading #{anchor} in {linked.name}")
    return found


def markdown_files(source):
    return [source / "README.md"] + sorted((source / "docs").glob("*.md"))


def test_the_checker_finds_each_kind_of_fault(tmp_path):
    (tmp_path / "docs").mkdir()
    (tmp_path / "docs/here.md").write_text("# Here\n\n## The `at` call\n", encoding="utf-8")
    long_row = "| " + "x" * LONGEST_LINE + " |"
    (tmp_path / "README.md").write_text("\n".join([
        "[fine](docs/here.md) and [anchored](docs/here.md#the-at-call), "
        "[web](https://example.org/x) and [self](#top)",
        "# Top",
        "[gone](docs/gone.md) `[in code](docs/none.md)`",
        "![picture](docs/missing.png)",
        "[wrong heading](docs/here.md#nowhere)",
        long_row,
        "```",
        "[in a block](docs/none.md) " + "y" * LONGEST_LINE,
        "```",
        "x" * LONGEST_LINE,
    ]) + "\n", encoding="utf-8")
    assert faults(tmp_path / "README.md") == [
        "README.md:3: no file docs/gone.md",
        "README.md:4: no file docs/missing.png",
        "README.md:5: no heading #nowhere in here.md",
        f"README.md:6: {len(long_row)} characters",
    ]


def test_every_relative_link_resolves_and_no_line_is_too_long(source):
    found = [fault for path in markdown_files(source) for fault in faults(path)]
    assert found == []


def test_the_readme_is_a_front_door_that_links_each_page(source):
    lines = (source / "README.md").read_text(encoding="utf-8").splitlines()
    assert len(lines) <= 200
    opening = "\n".join(lines[:40])
    assert "make run" in opening and "make test" in opening
    assert "web page" in "\n".join(lines[:25]).replace("\n", " ")
    linked = {target for line in lines for target in LINK.findall(line)}
    missing = [page for page in PAGES if f"docs/{page}" not in linked]
    assert missing == [], "the README does not link these pages of docs/"


@pytest.mark.parametrize("fact, wanted", [
    ("how to host the page", r"`\.wasm` files\s+as `application/wasm`"),
    ("the Lighthouse command", r"make lighthouse"),
    ("the floor benchmark's command", r"make bench"),
    ("the lesson's manual page", r"\]\((?:docs/)?map-lesson\.1\)"),
    ("map-explore's manual page", r"\]\((?:docs/)?map-explore\.1\)"),
])
def test_the_docs_still_say(source, fact, wanted):
    text = "\n".join(path.read_text(encoding="utf-8") for path in markdown_files(source))
    assert re.search(wanted, text), f"nothing in the README or docs/ gives {fact}"
