"""The experiments of docs/experiments.md, read in one place: by the test
that makes each change for real (tests/e2e/test_experiments.py) and by the
web page's build, which compiles each changed lesson into a module of its
own (cmake/WebExperiments.cmake).

  experiments.py fitting DOCS SRC      the numbers (from 1) of those whose
                                       lines SRC holds, one line each; one line
                                       on standard error for each left out
  experiments.py write DOCS N SRC OUT  the N-th: a changed copy of SRC in
                                       OUT/src and OUT/experiment.json
  experiments.py index DOCS OUT N...   the list of those numbered, by title,
                                       as JSON
"""

import json
import re
import shutil
import sys
from pathlib import Path

FENCE = re.compile(r"^```(\w+)([^\n]*)\n(.*?)^```$", re.M | re.S)


class Experiment:
    def __init__(self, section):
        self.title, body = section.split("\n", 1)
        self.title = self.title.strip()
        self.file = re.search(r"`(src/[\w./]+)`", body).group(1)
        fences = [(lang, info.strip(), text) for lang, info, text in FENCE.findall(body)]
        code = [text for lang, _, text in fences if lang == "cpp"]
        assert len(code) == 2, f"{self.title}: needs the lines before and after"
        self.before, self.after = code
        self.hunks = [text for lang, _, text in fences if lang == "diff"]
        # What standard error says, as each standard library words it.
        self.stderr = {"libstdc++": "", "libc++": ""}
        for lang, info, text in fences:
            if info == "stderr":
                self.stderr["libstdc++"] += text
            elif info == "stderr libc++":
                self.stderr["libc++"] += text
        if self.stderr["libstdc++"] and not self.stderr["libc++"]:
            self.stderr["libc++"] = self.stderr["libstdc++"]
        last = [text for lang, info, text in fences if info == "last lines"]
        self.last_lines = last[0] if last else None
        status = re.search(r"^Exit status: (\d+)$", body, re.M)
        assert status, f"{self.title}: says no exit status"
        self.status = int(status.group(1))
        # The prose without the code: what to try first, and the map fact
        # after the exit status.
        prose = [part.strip() for part in FENCE.sub("\n\n", body).split("\n\n")]
        prose = [part for part in prose if part]
        told = [i for i, part in enumerate(prose) if part.startswith("Exit status:")][0]
        def joined(part):
            return re.sub(r"\s*\n\s*", " ", part)
        self.introduction = [joined(part) for part in prose[:1]]
        self.fact = [joined(part) for part in prose[told + 1:]]

    def misfit(self, source):
        """Why the change cannot be made to the folder source (a lesson
        edited since the docs were written), or None when it can."""
        changed = Path(source) / Path(self.file).name
        if not changed.is_file():
            return f"there is no {self.file}"
        found = changed.read_text(encoding="utf-8").count(self.before)
        if found != 1:
            return f"its lines are {'not' if found == 0 else 'more than once'} in {self.file}"
        return None

    def change(self, source, copy):
        """Copies the folder source to copy and makes the change there;
        returns the numbers of the changed file's lines that it wrote.
        The copies are new files, newer than what they are made from, so a
        build does not make them again."""
        shutil.copytree(source, copy, copy_function=shutil.copyfile)
        changed = copy / Path(self.file).name
        text = changed.read_text(encoding="utf-8")
        assert text.count(self.before) == 1, (
            f"the lines to change are not once in {self.file}:\n{self.before}")
        changed.write_text(text.replace(self.before, self.after), encoding="utf-8")
        first = text[:text.index(self.before)].count("\n") + 1
        return list(range(first, first + self.after.count("\n")))

    def expected_output(self, lesson_text):
        """The lesson's text with each block of changed lines applied in
        turn, at the next place after the previous one where it fits."""
        text = lesson_text
        if self.last_lines is not None:
            end = text.find(self.last_lines)
            assert end >= 0, f"{self.title}: the last lines are not in the lesson"
            text = text[:end + len(self.last_lines)]
        position = 0
        for hunk in self.hunks:
            old, new = [], []
            for line in hunk.splitlines():
                mark, rest = (line[:1], line[1:]) if line else (" ", "")
                if mark in " -":
                    old.append(rest)
                if mark in " +":
                    new.append(rest)
            old_text = "".join(line + "\n" for line in old)
            new_text = "".join(line + "\n" for line in new)
            at = text.find(old_text, position)
            assert at >= 0, f"{self.title}: this block is not in the lesson:\n{hunk}"
            text = text[:at] + new_text + text[at + len(old_text):]
            position = at + len(new_text)
        return text


def experiments(docs):
    sections = re.split(r"^## ", Path(docs).read_text(encoding="utf-8"), flags=re.M)[1:]
    return [Experiment(section) for section in sections]


def main(arguments):
    if arguments[:1] == ["fitting"] and len(arguments) == 3:
        for number, experiment in enumerate(experiments(arguments[1]), 1):
            why = experiment.misfit(arguments[2])
            if why is None:
                print(number)
            else:
                name = re.sub(r"^\d+\.\s*", "", experiment.title)
                print(f'map-lesson: experiment {number} "{name}" left out of the page: {why}',
                      file=sys.stderr)
    elif arguments[:1] == ["write"] and len(arguments) == 5:
        docs, number, source, out = arguments[1:]
        experiment = experiments(docs)[int(number) - 1]
        out = Path(out)
        shutil.rmtree(out / "src", ignore_errors=True)
        changed = experiment.change(Path(source), out / "src")
        (out / "experiment.json").write_text(json.dumps({
            "title": experiment.title,
            "introduction": experiment.introduction,
            "fact": experiment.fact,
            "file": experiment.file,
            "before": experiment.before,
            "after": experiment.after,
            "changed": changed,
        }, indent=1) + "\n", encoding="utf-8")
    elif arguments[:1] == ["index"] and len(arguments) >= 3:
        built = {int(number) for number in arguments[3:]}
        titles = [{"number": number, "title": experiment.title}
                  for number, experiment in enumerate(experiments(arguments[1]), 1)
                  if number in built]
        Path(arguments[2]).parent.mkdir(parents=True, exist_ok=True)
        Path(arguments[2]).write_text(json.dumps(titles, indent=1) + "\n", encoding="utf-8")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
