#!/usr/bin/env python3
"""Measures the shipped opening book as the engine uses it.

    tools/book_data/check_book.py --engine build/tarnsel --books run [--plies 12] [--depth 16]

- Positions: the records of "Tarnsel.book" that the probe can play into
  (count 2 or more) and those of "TSstyle.book" (read with the builder's dump).
- First moves: the engine's own "book" command in the initial position.
- Soundness: walks every line the engine's book can play, through the "book"
  command after each sequence of book moves, up to --plies half-moves, and
  asks Stockfish at --depth whether each book move is more than --margin
  centipawns worse than the best move of its position: the position's score
  at depth D against the negated score, at depth D, of the position the move
  leads to. Lists the moves that are.

Stockfish runs in --jobs processes (at most 4 here); results are cached.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from stockfish_uci import Stockfish, search_all


class Engine:
    """Tarnsel in a folder of its own holding the books."""

    def __init__(self, path, books):
        self.dir = tempfile.mkdtemp(prefix="tarnsel_check_")
        for b in ("Tarnsel.book", "TSstyle.book"):
            if os.path.exists(os.path.join(books, b)):
                shutil.copy(os.path.join(books, b), self.dir)
        with open(os.path.join(self.dir, "Tarnsel.ini"), "w") as f:
            f.write("BookLearn         FALSE\nHash              1\n")
        self.p = subprocess.Popen([os.path.abspath(path)], cwd=self.dir, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, universal_newlines=True, bufsize=1)
        self.start = self.until("feature done=1")

    def send(self, s):
        self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def until(self, line):
        out = []
        while True:
            l = self.p.stdout.readline()
            if not l:
                raise RuntimeError("engine ended")
            l = l.rstrip("\n")
            out.append(l)
            if l == line:
                return out

    def book(self, moves):
        """The candidate lines of the engine's "book" command after the moves: [(move, share)]."""
        self.send("new")
        self.send("force")
        for m in moves:
            self.send(m)
        self.send("book")
        out = self.until("end of list")
        cands = []
        for l in out[out.index("List of book moves") + 1:-1]:
            m = re.match(r"(\S+)\t *([0-9.]+) %$", l)
            if m:
                cands.append((m.group(1).lower(), float(m.group(2))))
        return cands

    def close(self):
        self.send("quit")
        self.p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def evaluate_all(fens, depth, jobs, stockfish, cache, cache_path):
    """Fills cache["DEPTH FEN"] with [score, principal variation] (the vetting script's form)."""
    def one(sf, f):
        score, pv, _ = sf.search(f, depth)
        return "%d %s" % (depth, f), [score, pv]
    todo = [f for f in fens if "%d %s" % (depth, f) not in cache]
    search_all(todo, jobs, stockfish, one, cache, cache_path, "searches")


def search_moves(pairs, depth, jobs, stockfish, alone, path):
    """Fills alone["FEN MOVE"] with the score of the move searched alone at the depth."""
    def one(sf, pair):
        fen, m = pair
        return fen + " " + m, sf.search(fen, depth, m)[0]
    todo = [p for p in pairs if "%s %s" % p not in alone]
    search_all(todo, jobs, stockfish, one, alone, path, "single-move searches")


def playable_positions(builder, books):
    """Records the probe can play into: main-book counts of 2 or more, and style records."""
    total = {}
    for name, test in (("Tarnsel.book", lambda c, n: n >= 2), ("TSstyle.book", lambda c, n: n >= 0)):
        path = os.path.join(books, name)
        keys = set()
        if os.path.exists(path):
            out = subprocess.run([builder, "dump", path], stdout=subprocess.PIPE, universal_newlines=True).stdout
            for l in out.splitlines():
                m = re.match(r"(\S+ \S) class (\d+) count (-?\d+)$", l)
                if m and test(int(m.group(2)), int(m.group(3))):
                    keys.add(m.group(1))
        total[name] = keys
    return total


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default="build/tarnsel")
    ap.add_argument("--builder", default="build/book_builder")
    ap.add_argument("--books", default="run")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--plies", type=int, default=12)
    ap.add_argument("--depth", type=int, default=16)
    ap.add_argument("--margin", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--cache", default="book_check_cache.json")
    ap.add_argument("--vet-cache", default="book_vet_cache.json",
                    help="the vetting script's cache: its searches at --depth serve here too")
    ap.add_argument("--bad-out", default=None,
                    help="file to add the bad moves to, each as the line of moves ending with it (for vet_book.py --drop)")
    ap.add_argument("--searchmoves-plies", type=int, default=0,
                    help="also search each book move of the first N plies alone and compare")
    ap.add_argument("--no-soundness", action="store_true", help="only count positions and first moves")
    a = ap.parse_args()

    p = playable_positions(a.builder, a.books)
    both = p["Tarnsel.book"] | p["TSstyle.book"]
    print("playable positions: %d (main book, count >= 2: %d; style book: %d)"
          % (len(both), len(p["Tarnsel.book"]), len(p["TSstyle.book"])))

    engine = Engine(a.engine, a.books)
    for l in engine.start:
        if "opening book" in l:
            print("start-up: " + l)
    first = engine.book([])
    print("first moves: " + ", ".join("%s %.1f%%" % c for c in first))
    print("first moves with 5%% or more: %d" % sum(1 for c in first if c[1] >= 5.0))
    if a.no_soundness:
        engine.close()
        return

    # Every position the engine's book can play into up to the ply limit,
    # each walked once however it is reached.
    sf = Stockfish(a.stockfish, 16)
    edges = []  # (parent FEN, move, line to it, share)
    fen_after = {}
    seen = set()
    frontier = [()]
    while frontier:
        s = frontier.pop(0)
        fen = sf.fen(list(s))
        fen_after[s] = fen
        if fen in seen:
            continue
        seen.add(fen)
        if len(s) >= a.plies:
            continue
        for m, share in engine.book(list(s)):
            edges.append((fen, m, s, share))
            frontier.append(s + (m,))
        if len(seen) % 1000 == 0:
            print("%d book positions walked" % len(seen), file=sys.stderr)
    sf.close()
    engine.close()
    print("book moves within %d plies: %d (in %d positions)" % (a.plies, len(edges), len(seen)))

    # A move's worth to its mover is the negated score of the position it
    # leads to; the best move's is the score of the position before it.
    cache = {}
    for path in (a.vet_cache, a.cache):
        if path and os.path.exists(path):
            with open(path) as f:
                cache.update(json.load(f))
    fens = set(fen for fen, _, _, _ in edges) | set(fen_after.values())
    evaluate_all(sorted(fens), a.depth, a.jobs, a.stockfish, cache, a.cache)

    def value(fen):
        return cache["%d %s" % (a.depth, fen)][0]

    bad = []
    worst = 0
    for fen, m, s, share in edges:
        loss = value(fen) + value(fen_after[s + (m,)])
        worst = max(worst, loss)
        if loss > a.margin:
            bad.append((loss, s, m, share))
    print("largest loss of a book move: %d centipawns" % worst)
    print("book moves more than %d centipawns worse than the best at depth %d: %d" % (a.margin, a.depth, len(bad)))
    for loss, s, m, share in sorted(bad, reverse=True):
        print("  %4d  %s | %s (%.1f%%)" % (loss, " ".join(s), m, share))
    # A second measure for the first plies: the move searched alone ("go depth D
    # searchmoves MOVE") against the whole position, both at depth D.
    if a.searchmoves_plies > 0:
        early = [(fen, m, s, share) for fen, m, s, share in edges
                 if len(s) < a.searchmoves_plies and cache["%d %s" % (a.depth, fen)][1][:1] != [m]]
        alone = {}
        path = a.cache + ".searchmoves"
        if os.path.exists(path):
            with open(path) as f:
                alone = json.load(f)
        search_moves(sorted(set((fen, m) for fen, m, _, _ in early)), a.depth, a.jobs, a.stockfish, alone, path)
        losses = sorted(((value(fen) - alone[fen + " " + m], s, m, share) for fen, m, s, share in early), reverse=True)
        over = [x for x in losses if x[0] > a.margin]
        print("searched alone, book moves of the first %d plies that are not the best: %d; largest loss %d; "
              "more than %d centipawns: %d" % (a.searchmoves_plies, len(early), losses[0][0] if losses else 0,
                                               a.margin, len(over)))
        for loss, s, m, share in over:
            print("  %4d  %s | %s (%.1f%%)" % (loss, " ".join(s), m, share))
    if a.bad_out:
        with open(a.bad_out, "a") as f:
            for loss, s, m, share in sorted(bad, reverse=True):
                f.write("%s %s\n" % (" ".join(s), m))


if __name__ == "__main__":
    main()
