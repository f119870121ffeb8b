#!/usr/bin/env python3
"""Search speed on several threads beside one thread, in the same run, on the
search signature's positions, over UCI.

  tools/threads_bench.py [--engine build/tarnsel] [--threads 1,2,4,8] [--seconds 3]
                         [--depth 11] [--depth-threads 1,4] [--cpus 7-14] [--hash 64]
                         [--fen FEN ...] [--tb-path run/tb] [--base-engine OTHER]

For each thread count: the nodes per second of fixed-time searches ("go
movetime"), summed over the positions, and its ratio to the first count's.
Then, with --depth, the time each thread count takes to complete that depth
("go depth") on every position, and its ratio. With --tb-path each count is
also measured with the endgame tables, and with --base-engine each beside the
other build. Every engine runs on the
processor set of --cpus (taskset), one search at a time; each search starts
from cleared tables ("ucinewgame").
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
sys.path.insert(0, HERE)
from search_bench import signature_positions  # noqa: E402  the same positions as search_bench.py


class Engine:
    def __init__(self, path, cpus, threads, hash_mb, tb_path=None):
        command = [os.path.abspath(path)]
        if cpus and shutil.which("taskset"):
            command = ["taskset", "-c", cpus] + command
        self.scratch = tempfile.TemporaryDirectory()
        with open(os.path.join(self.scratch.name, "Tarnsel.ini"), "w") as ini:
            ini.write("BookLearn FALSE\nHash %d\n" % hash_mb)
            if tb_path:
                ini.write("TbPath %s\n" % os.path.abspath(tb_path))
        self.proc = subprocess.Popen(command, cwd=self.scratch.name, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value %d" % threads)
        self.send("setoption name OwnBook value false")
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def wait(self, prefix):
        lines = []
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines
        raise RuntimeError("engine ended before '%s'" % prefix)

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=30)
        self.scratch.cleanup()


def run_name(args, label, tables, table_figure=""):
    """Which build and whether with tables, when the run measures more than one."""
    return ("  " + label if args.base_engine else "") + (
        ("  tables" + table_figure if tables else "  no tables") if args.tb_path else "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "tarnsel"))
    parser.add_argument("--threads", default="1,2,4,8")
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--depth", type=int, default=0)
    parser.add_argument("--depth-threads", default="1,4")
    parser.add_argument("--cpus", default="")
    parser.add_argument("--hash", type=int, default=64)
    parser.add_argument("--fen", action="append", default=[], help="a position to search (repeatable)")
    parser.add_argument("--tb-path", default=None, help="endgame tables: each count also measured with them")
    parser.add_argument("--base-engine", default=None, help="another build, measured beside --engine")
    args = parser.parse_args()
    positions = args.fen or signature_positions()

    runs = []  # (label, engine, tables)
    for label, path in (("engine", args.engine), ("base", args.base_engine)):
        if path:
            runs += [(label, path, None)] + ([(label, path, args.tb_path)] if args.tb_path else [])
    base = None
    print("threads  nodes/s     ratio   (%d positions, %.1f s each)" % (len(positions), args.seconds))
    for threads, (label, path, tables) in [(int(t), run) for t in args.threads.split(",") for run in runs]:
        engine = Engine(path, args.cpus, threads, args.hash, tables)
        nodes = seconds = hits = 0.0
        for fen in positions:
            n = h = 0
            engine.send("ucinewgame")
            engine.send("position fen " + fen)
            engine.send("isready")
            engine.wait("readyok")
            engine.send("go movetime %d" % int(args.seconds * 1000))
            start = time.monotonic()
            lines = engine.wait("bestmove")
            s = time.monotonic() - start
            for line in lines:
                m = re.search(r" nodes (\d+)", line)
                if m:
                    n = int(m.group(1))
                m = re.search(r" tbhits (\d+)", line)
                if m:
                    h = int(m.group(1))
            nodes += n
            hits += h
            seconds += s
        engine.quit()
        rate = nodes / seconds
        base = base or rate
        shown = run_name(args, label, tables, " (%.0f tbhits/s)" % (hits / seconds))
        print("%7d  %10.0f  %5.2fx%s" % (threads, rate, rate / base, shown))
        sys.stdout.flush()

    if args.depth > 0:
        base = None
        print("threads  seconds to depth %d (sum over the positions)  ratio" % args.depth)
        for threads, (label, path, tables) in [(int(t), run) for t in args.depth_threads.split(",") for run in runs]:
            engine = Engine(path, args.cpus, threads, args.hash, tables)
            total = 0.0
            for fen in positions:
                engine.send("ucinewgame")
                engine.send("position fen " + fen)
                engine.send("isready")
                engine.wait("readyok")
                engine.send("go depth %d" % args.depth)
                start = time.monotonic()
                engine.wait("bestmove")
                total += time.monotonic() - start
            engine.quit()
            base = base or total
            print("%7d  %8.2f  %5.2fx faster%s" % (threads, total, base / total, run_name(args, label, tables)))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
