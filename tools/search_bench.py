#!/usr/bin/env python3
"""Search speed of Tarnsel beside Sjeng's, in the same run, on the same positions
(the search signature's set) at the same fixed time per position.

  tools/search_bench.py [--build DIR] [--seconds N] [--sjeng PATH] [--cpu N]

Tarnsel's figure comes from the search_speed tool (fixed-time searches, the
node count of both counters over the wall-clock time); Sjeng's from its own
"Nodes:" and time report after "setboard", "st N" and "go" in xboard mode.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def signature_positions():
    text = open(os.path.join(HERE, "signature_positions.h")).read()
    block = text[text.index("SignaturePositions[] = {"):]
    block = block[:block.index("};")]
    return re.findall(r'"([^"]+)"', block)


def pinned(command, cpu):
    """The command bound to one processor, so both engines run on the same one."""
    if cpu is None or shutil.which("taskset") is None:
        return command
    return ["taskset", "-c", str(cpu)] + command


def run_tarnsel(build, seconds, cpu):
    tool = os.path.join(os.path.abspath(build), "search_speed")
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run(pinned([tool, str(seconds * 100)], cpu), cwd=scratch, capture_output=True,
                             text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        m = re.match(r"\s*(\d+) nodes\s+(\d+) cs", line)
        if m:
            rows.append((int(m.group(1)), int(m.group(2)) / 100.0))
    return rows


def run_sjeng(sjeng, fen, seconds, cpu):
    fields = fen.split()
    full = " ".join(fields[:4] + ["0", "1"])
    # "force" before "setboard", or Sjeng plays White whoever is to move.
    script = "xboard\nprotover 2\nnew\nforce\neasy\npost\nsetboard %s\nst %d\ngo\n" % (full, seconds)
    with tempfile.TemporaryDirectory() as scratch:
        proc = subprocess.Popen(pinned([sjeng], cpu), cwd=scratch, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        proc.stdin.write(script)
        proc.stdin.flush()
        nodes = elapsed = None
        for line in proc.stdout:
            m = re.search(r"n: (\d+) .*time: ([0-9.]+)", line)
            if m:
                nodes, elapsed = int(m.group(1)), float(m.group(2))
            if line.startswith("NPS:") or line.startswith("move "):
                if nodes is not None and line.startswith("NPS:"):
                    break
        proc.stdin.write("quit\n")
        proc.stdin.flush()
        proc.wait(timeout=30)
    return nodes, elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--seconds", type=int, default=3)
    parser.add_argument("--sjeng", default="/usr/games/sjeng")
    parser.add_argument("--cpu", type=int, default=-1,
                        help="bind both engines to this processor (default: not bound)")
    args = parser.parse_args()
    cpu = None if args.cpu < 0 else args.cpu

    fens = signature_positions()
    tarnsel = run_tarnsel(args.build, args.seconds, cpu)
    print("%-66s %12s %12s %7s" % ("position", "Tarnsel nps", "Sjeng nps", "ratio"))
    t_nodes = t_time = s_nodes = s_time = 0
    for fen, (tn, tt) in zip(fens, tarnsel):
        sn, st = run_sjeng(args.sjeng, fen, args.seconds, cpu)
        t_rate = tn / tt if tt > 0 else 0.0
        s_rate = sn / st if sn and st else 0.0
        t_nodes, t_time = t_nodes + tn, t_time + tt
        if sn and st:
            s_nodes, s_time = s_nodes + sn, s_time + st
        print("%-66s %12.0f %12.0f %7.2f" % (fen, t_rate, s_rate, t_rate / s_rate if s_rate else 0.0))
    t_all = t_nodes / t_time if t_time else 0.0
    s_all = s_nodes / s_time if s_time else 0.0
    print("%-66s %12.0f %12.0f %7.2f" % ("all positions", t_all, s_all, t_all / s_all if s_all else 0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
