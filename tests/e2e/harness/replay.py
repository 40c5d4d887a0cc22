"""map-explore's own sources, less its main and its platform function, built
with tests/explore_replay.cpp into a program that replays statements on the
host's standard library and prints each tree as that library's nodes hold it."""

import shutil
import subprocess
from pathlib import Path


def build_replay(request, folder, compilers):
    """Builds the replay into `folder` with the first of `compilers` found on
    the PATH, and gives the program's path."""
    source = Path(request.config.getoption("--source") or Path(__file__).parents[3])
    compiler = next(filter(None, map(shutil.which, compilers)), None)
    assert compiler, f"needs {' or '.join(compilers)} for the native replay"
    program = folder / "explore-replay"
    # The tree reader is the one map-explore shares with the lesson.
    sources = [path for path in sorted((source / "explore").glob("*.cpp"))
               if path.name not in ("main.cpp", "terminal.cpp")]
    subprocess.run([compiler, "-std=c++17", "-O1", f"-I{source / 'explore'}",
                    f"-I{source / 'tree_reader'}", *sources,
                    source / "tests" / "explore_replay.cpp", "-o", program], check=True)
    return program
