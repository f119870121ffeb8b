#!/usr/bin/env python3
"""The engine's own "bench" command run whole (three positions, 300 seconds
each, so about a quarter of an hour), checked line by line, with the search
speed of tools/search_bench.py (Tarnsel beside Sjeng) in the same run.

  tools/bench_command.py [--build DIR] [--cpu N] [--seconds N]

Checks that "bench" prints exactly its three labelled speed lines and nothing
else (no thinking, time, set-up or book lines), and that it leaves the
initial position set up with thinking lines on. Exits non-zero otherwise.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LABELS = ["Positional - ", "Tactical   - ", "Endgame    - "]
INITIAL_BOARD = [
    "\t\tr n b q k b n r ", "\t\tp p p p p p p p ", "\t\t. . . . . . . . ", "\t\t. . . . . . . . ",
    "\t\t. . . . . . . . ", "\t\t. . . . . . . . ", "\t\tP P P P P P P P ", "\t\tR N B Q K B N R ",
]


def pinned(command, cpu):
    if cpu is None or shutil.which("taskset") is None:
        return command
    return ["taskset", "-c", str(cpu)] + command


def read_line(proc):
    line = proc.stdout.readline()
    if not line:
        raise RuntimeError("the engine ended its output")
    return line.rstrip("\n")


def run_bench(engine, cpu):
    """The speed lines of one "bench", and a list of faults found."""
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        proc = subprocess.Popen(pinned([engine], cpu), cwd=scratch, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                text=True, bufsize=1)
        while read_line(proc) != "feature done=1":
            pass
        # Thinking lines off before, on after: "bench" switches them on.
        proc.stdin.write("nopost\nbench\n")
        proc.stdin.flush()
        started = time.time()
        speeds = []
        for label in LABELS:
            line = read_line(proc)
            m = re.fullmatch(re.escape(label) + r"(\d+) kNodes / sec", line)
            if not m:
                faults.append("expected the %r speed line, got %r" % (label, line))
                break
            speeds.append(int(m.group(1)))
            print("%s%s kNodes / sec  (after %.0f s)" % (label, m.group(1), time.time() - started), flush=True)
        proc.stdin.write("display\nquit\n")
        proc.stdin.flush()
        rest = proc.stdout.read().splitlines()
        proc.wait(timeout=30)
        if rest[:8] != INITIAL_BOARD:
            faults.append("after bench the board is not the initial position: %r" % rest[:8])
        if rest[8:]:
            faults.append("unexpected lines after bench: %r" % rest[8:12])
    return speeds, faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--cpu", type=int, default=-1, help="bind the engines to this processor")
    parser.add_argument("--seconds", type=int, default=3, help="time per position of search_bench.py")
    args = parser.parse_args()
    cpu = None if args.cpu < 0 else args.cpu

    engine = os.path.join(os.path.abspath(args.build), "tarnsel")
    speeds, faults = run_bench(engine, cpu)
    for fault in faults:
        print("FAULT: " + fault)
    print()
    print("search_bench.py in the same run:", flush=True)
    command = [sys.executable, os.path.join(HERE, "search_bench.py"), "--build", args.build,
               "--seconds", str(args.seconds), "--cpu", str(args.cpu)]
    subprocess.run(command, check=True)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
