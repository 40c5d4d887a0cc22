"""Measures one whole lesson, standard input at its end, for three programs:
the lesson; the floor, a static C program that reads four keys and writes the
same text in one write; and the bare C++ runtime writing the same text
through std::cout, linked like the lesson.

Instructions come from callgrind, which counts the same on a busy machine as
on an idle one. Processes are counted by letting callgrind follow every
child. Peak resident memory is the kernel's own figure, taken by a small
static launcher. All three run with this process's environment: a static
glibc reads every environment variable at start-up, about 500 instructions
each, so the figures (and the ratio to the floor) move with its size.
"""

import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

KIB = 1024
MIB = 1024 * KIB


def measure(program, valgrind, peak_rss):
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(
            [valgrind, "--tool=callgrind", "--trace-children=yes",
             f"--callgrind-out-file={folder}/callgrind.%p", program],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, check=True)
        outputs = list(Path(folder).glob("callgrind.*"))
        instructions = sum(summary(output) for output in outputs)
    launched = subprocess.run(
        [peak_rss, program], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE, text=True, check=True)
    return {
        "instructions": instructions,
        "processes": len(outputs),
        "peak_rss": int(launched.stderr.split()[-1]) * KIB,
    }


def summary(callgrind_output):
    for line in callgrind_output.read_text().splitlines():
        if line.startswith("summary:"):
            return int(line.split()[1])
    raise SystemExit(f"no summary in {callgrind_output}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lesson", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--cout-only", required=True)
    parser.add_argument("--peak-rss", required=True)
    parser.add_argument("--valgrind", default="valgrind")
    parser.add_argument(
        "--check", action="store_true",
        help="fail unless the lesson starts no process and stays within 2 MiB")
    args = parser.parse_args()

    programs = {
        "map-lesson": args.lesson,
        "floor (C, one write)": args.floor,
        "std::cout only": args.cout_only,
    }
    # The comparison is fair only if all three write the same bytes.
    texts = {name: subprocess.run([path], stdin=subprocess.DEVNULL, capture_output=True,
                                  check=True).stdout
             for name, path in programs.items()}
    if len(set(texts.values())) != 1:
        raise SystemExit("the three programs do not write the same text")
    results = {name: measure(path, args.valgrind, args.peak_rss)
               for name, path in programs.items()}

    print(f"one whole lesson, stdin at its end, {len(os.environ)} environment variables")
    print(f"{'program':<22}{'instructions':>14}{'processes':>11}{'peak RSS':>14}")
    for name, result in results.items():
        print(f"{name:<22}{result['instructions']:>14,}{result['processes']:>11}"
              f"{result['peak_rss'] / KIB:>10,.0f} KiB")

    lesson = results["map-lesson"]
    floor = results["floor (C, one write)"]
    bare = results["std::cout only"]
    checked = [
        ("no child process", lesson["processes"] == 1,
         f"{lesson['processes'] - 1} started"),
        ("peak resident memory at most 2 MiB", lesson["peak_rss"] <= 2 * MIB,
         f"{lesson['peak_rss'] / MIB:.2f} MiB"),
    ]
    reported = [
        ("instructions at most 3x the floor's",
         lesson["instructions"] <= 3 * floor["instructions"],
         f"{lesson['instructions'] / floor['instructions']:.2f}x"),
        ("instructions within 5% of std::cout only",
         lesson["instructions"] <= 1.05 * bare["instructions"],
         f"{lesson['instructions'] / bare['instructions'] - 1:+.1%}"),
    ]
    print()
    for label, met, figure in checked + reported:
        print(f"{'met   ' if met else 'missed'} {label}: {figure}")
    if args.check and not all(met for _, met, _ in checked):
        sys.exit(1)


if __name__ == "__main__":
    main()
