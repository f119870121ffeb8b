#!/usr/bin/env python3
"""How varied Tarnsel's openings are with the shipped book, over a match.

    tools/book_data/book_variety.py --engine build/tarnsel --books run --games 20 --opponent sjeng

Plays the games from the initial position with tools/match.py (refereed,
Tarnsel with the books of --books) and reads each game's protocol log: a move
of Tarnsel's counts as a book move when the book's candidate lines came
before it. Prints, per game, Tarnsel's colour, its first move and its book
moves, then the number of different first moves (as White and as Black) and
the average number of book moves per game.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter

CANDIDATE = re.compile(r"^< Tarnsel: \S+\t *[0-9.]+ %$")
MOVE = re.compile(r"^< Tarnsel: move (\S+)$")


def read_log(path):
    """(Tarnsel's moves in order, how many of its first moves came from the book)."""
    moves, book, candidates, in_book = [], 0, False, True
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if CANDIDATE.match(line):
                candidates = True
            m = MOVE.match(line)
            if m:
                moves.append(m.group(1))
                if candidates and in_book:
                    book += 1
                else:
                    in_book = False
                candidates = False
    return moves, book


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--engine", default="build/tarnsel")
    ap.add_argument("--books", default="run")
    ap.add_argument("--games", type=int, default=20)
    ap.add_argument("--opponent", default="sjeng")
    ap.add_argument("--tc", default="0 0:15 0")
    ap.add_argument("--max-moves", type=int, default=30)
    ap.add_argument("--concurrency", type=int, default=2)
    a = ap.parse_args()

    here = os.path.dirname(os.path.abspath(__file__))
    logs = tempfile.mkdtemp(prefix="tarnsel_variety_")
    pgn = os.path.join(logs, "games.pgn")
    cmd = [sys.executable, os.path.join(here, "..", "match.py"), "--engine", a.engine, "--books", a.books,
           "--opponent", a.opponent, "--games", str(a.games), "--tc", a.tc, "--max-moves", str(a.max_moves),
           "--concurrency", str(a.concurrency), "--no-openings", "--log-dir", logs, "--pgn", pgn]
    result = subprocess.run(cmd, stdout=subprocess.PIPE, universal_newlines=True)
    for line in result.stdout.splitlines():
        if line.startswith(("Score of", "Elo difference", "FAILURE")) or "failed" in line:
            print(line)

    white_pgn = {}
    with open(pgn) as f:
        text = f.read()
    for game in text.split("[Event ")[1:]:
        r = re.search(r'\[Round "(\d+)"\]', game)
        w = re.search(r'\[White "([^"]*)"\]', game)
        if r and w:
            white_pgn[int(r.group(1))] = w.group(1) == "Tarnsel"

    firsts = {True: Counter(), False: Counter()}
    books = []
    for name in sorted(os.listdir(logs), key=lambda n: int(re.sub(r"\D", "", n) or 0)):
        if not name.endswith(".log"):
            continue
        number = int(re.sub(r"\D", "", name))
        moves, book = read_log(os.path.join(logs, name))
        white = white_pgn.get(number, True)
        first = moves[0] if moves else "-"
        firsts[white][first] += 1
        books.append(book)
        print("game %2d: Tarnsel %s, first move %s, %d book moves: %s"
              % (number, "White" if white else "Black", first, book, " ".join(moves[:book])))
    print("different first moves: %d as White (%s), %d as Black (%s)"
          % (len(firsts[True]), dict(firsts[True]), len(firsts[False]), dict(firsts[False])))
    if books:
        print("book moves per game: %.1f on average, %d at least, %d at most"
              % (sum(books) / len(books), min(books), max(books)))


if __name__ == "__main__":
    main()
