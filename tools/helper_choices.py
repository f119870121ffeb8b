#!/usr/bin/env python3
"""Measures the two choices of Tarnsel's search with several threads.

  tools/helper_choices.py candidates [--build DIR] [--threads 4] [--seconds 2]
                                     [--positions 300] [--referee-depth 22]
      Which move to play: the main thread's, or that of a helper that completed
      a deeper iteration with a better score? Both come from the same search
      (build/helper_choices candidates), so the machine's load cannot favour one.
      Where they differ, Stockfish at the referee depth decides which agrees
      with its choice.
  tools/helper_choices.py depth [--build DIR] [--threads 4] [--depth 10] [--rounds 3]
      How the helpers help: time and nodes to a fixed depth for the engine's
      helpers (every other one an iteration deeper, each with the root moves
      after the first in an order of its own), for the same in the main
      thread's root order, and for the turned order with all at the main
      thread's depth, in turns, on the search benchmark's positions.

The positions of "candidates": the search benchmark's, and middle games made
from pgn-extract's eco.pgn: the end of every k-th opening line, played on by
Stockfish at depth 8 for a number of plies. Bind the whole run to a set of
processors with taskset (taskset -c 0-2 tools/helper_choices.py ...).
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "book_data"))
from search_bench import signature_positions  # noqa: E402  the same positions as search_bench.py
from stockfish_uci import Stockfish  # noqa: E402
ECO = "/usr/share/pgn-extract/eco.pgn"


def middle_games(stockfish, count, plies, build):
    """FENs after every k-th eco.pgn line of at least 8 plies, played on by Stockfish."""
    lines = subprocess.run([os.path.join(build, "book_builder"), "lines", ECO], capture_output=True,
                           text=True, check=True).stdout.splitlines()
    lines = [l.split() for l in lines if len(l.split()) >= 8]
    step = max(1, len(lines) // count)
    fens = []
    for moves in lines[::step][:count]:
        moves = list(moves)
        for _ in range(plies):
            best = stockfish.search(stockfish.fen(moves), 8)[2]
            if best in ("(none)", "0000"):
                break
            moves.append(best)
        fens.append(stockfish.fen(moves))
        print("position %d of %d" % (len(fens), count), file=sys.stderr, end="\r")
    print(file=sys.stderr)
    return fens


def run_tool(build, args, fens):
    tool = os.path.join(os.path.abspath(build), "helper_choices")
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "positions.fen"), "w") as f:
            f.write("\n".join(fens) + "\n")
        proc = subprocess.Popen([tool] + args + ["positions.fen"], cwd=scratch,
                                stdout=subprocess.PIPE, text=True)
        out = []
        for line in proc.stdout:
            out.append(line)
            print(line, end="", file=sys.stderr)
        proc.wait()
        if proc.returncode != 0:
            sys.exit("helper_choices failed")
    return out


def candidates(opts):
    stockfish = Stockfish(opts.stockfish, 64)
    fens = signature_positions() + middle_games(stockfish, opts.positions, opts.plies, opts.build)
    out = run_tool(opts.build, ["candidates", "--threads", str(opts.threads), "--centiseconds",
                                           str(opts.seconds * 100)], fens)
    row = re.compile(r"(.*) \| main (\S+) (\d+) (-?\d+) \| deepest helper (\d+) \| helper (?:(\S+) (\d+) (-?\d+)|-)")
    searched = ahead = deeper = differ = main_agrees = helper_agrees = neither = 0
    for line in out:
        m = row.match(line.strip())
        if not m:
            continue
        searched += 1
        fen, main_move, helper_move = m.group(1), m.group(2), m.group(6)
        if int(m.group(5)) > int(m.group(3)):
            ahead += 1
        if helper_move is None:
            continue
        deeper += 1
        if helper_move == main_move:
            continue
        differ += 1
        best = stockfish.search(fen, opts.referee_depth)[2]
        if best == main_move:
            main_agrees += 1
        elif best == helper_move:
            helper_agrees += 1
        else:
            neither += 1
        print("%s: main %s (depth %s), helper %s (depth %s), Stockfish %s" %
              (fen, main_move, m.group(3), helper_move, m.group(7), best))
    stockfish.close()
    print("%d positions at %d s with %d threads; a helper completed a deeper iteration than the main thread in %d,"
          " a deeper and better one in %d; its move differed in %d"
          % (searched, opts.seconds, opts.threads, ahead, deeper, differ))
    print("Stockfish depth %d chose the main thread's move %d times, the helper's %d times, another %d times"
          % (opts.referee_depth, main_agrees, helper_agrees, neither))


def depth(opts):
    out = run_tool(opts.build, ["depth", "--threads", str(opts.threads), "--depth", str(opts.depth),
                                           "--rounds", str(opts.rounds)], signature_positions())
    for line in out:
        if line.startswith("round") or line.startswith("total"):
            print(line, end="")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["candidates", "depth"])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--threads", type=int, default=4)
    parser.add_argument("--seconds", type=int, default=2)
    parser.add_argument("--positions", type=int, default=300)
    parser.add_argument("--plies", type=int, default=12, help="plies Stockfish plays on after each opening")
    parser.add_argument("--referee-depth", type=int, default=22)
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--depth", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=3)
    opts = parser.parse_args()
    candidates(opts) if opts.mode == "candidates" else depth(opts)


if __name__ == "__main__":
    main()
