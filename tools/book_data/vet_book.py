#!/usr/bin/env python3
"""Makes the text from which the shipped opening book is built.

Reads the opening classification lines of Debian's pgn-extract (eco.pgn) and
scid-data (scid.eco), replays them with the book builder (which turns them
into coordinate moves), and vets every move with Stockfish at a fixed depth:
each position of the tree is searched once, and a move is kept when the
position it leads to is worth at most --margin centipawns less to the mover
than the best move of the position before it (the parent's own score). A
dropped move takes everything below it along. The surviving lines are written
as PGN games in coordinate notation with a "Weight" tag, which the builder
adds to the count of every position of the line; each line goes on for
--extend more moves of the principal variation Stockfish found in its last
position (sound by construction, and more positions to play into):

    tools/book_data/vet_book.py --builder build/book_builder --drop tools/book_data/book_drop.txt \
        --out tools/book_data/book_lines.pgn

Weights flatten the tree: the classification files hold many more lines after
1. e4 and 1. d4 than after 1. c4 or 1. Nf3, so the lines through a first move
weigh the square root of their number together, and so again among the second
moves after each first move. Every line weighs at least 2, so each of its positions can be played
into (the engine never plays into a position counted only once).

The check of the built book (check_book.py) can find a book move that the
vetting passed in another line: book keys hold no en-passant square or
castling rights, so a placement vetted in one move order is also played into
from another. Its --bad-out file, given back here as --drop, keeps those
placements out of the book (tools/book_data/book_drop.txt is the shipped one).

Stockfish runs in --jobs processes (default 4); the evaluations are kept in a
cache file so that a second run with other margins or weights is quick. The
output is committed; builds and CI only run the builder on it.
"""

import argparse
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

from stockfish_uci import MATE, Stockfish, save_cache, search_all


def read_scid_eco(path):
    """scid.eco entries as (code, name, movetext); an entry may span lines and ends with '*'."""
    text = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("#"):
                continue
            text.append(line)
    entries = []
    for m in re.finditer(r'([A-E]\d\d[a-z]?\d?)\s+"([^"]*)"\s+([^*]*)\*', "".join(text)):
        entries.append((m.group(1), m.group(2), " ".join(m.group(3).split())))
    return entries


def source_pgn(eco_pgn, scid_eco):
    """One PGN text holding both sources."""
    parts = []
    if eco_pgn and os.path.exists(eco_pgn):
        with open(eco_pgn, encoding="latin-1") as f:
            parts.append(f.read())
    if scid_eco and os.path.exists(scid_eco):
        for code, name, moves in read_scid_eco(scid_eco):
            if moves:
                parts.append('[ECO "%s"]\n[Opening "%s"]\n\n%s *\n' % (code, name.replace('"', "'"), moves))
    return "\n".join(parts)


def coordinate_lines(builder, pgn_text, plies):
    with tempfile.NamedTemporaryFile("w", suffix=".pgn", delete=False, encoding="latin-1") as f:
        f.write(pgn_text)
        name = f.name
    try:
        out = subprocess.run([builder, "lines", "--plies", str(plies), name], check=True,
                             stdout=subprocess.PIPE, universal_newlines=True).stdout
    finally:
        os.unlink(name)
    return sorted(set(tuple(l.split()) for l in out.splitlines() if l.strip()))


def evaluate_all(fens, depth, jobs, stockfish, cache, cache_path, hash_mb):
    def one(sf, f):
        score, pv, _ = sf.search(f, depth)
        return "%d %s" % (depth, f), [score, pv]
    todo = [f for f in fens if "%d %s" % (depth, f) not in cache]
    search_all(todo, jobs, stockfish, one, cache, cache_path, "depth %d positions" % depth,
               save_every=2000, hash_mb=hash_mb)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--builder", default="build/book_builder")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--eco-pgn", default="/usr/share/pgn-extract/eco.pgn")
    ap.add_argument("--scid-eco", default="/usr/share/scid/data/scid.eco")
    ap.add_argument("--plies", type=int, default=20, help="moves kept of each line")
    ap.add_argument("--depth", type=int, default=12, help="search depth of the vetting")
    ap.add_argument("--early-depth", type=int, default=16, help="search depth for positions up to --early-plies")
    ap.add_argument("--early-plies", type=int, default=12)
    ap.add_argument("--margin", type=int, default=50, help="centipawns a move may lose against the best")
    ap.add_argument("--extend", type=int, default=4,
                    help="moves of Stockfish's principal variation added at the end of each line")
    ap.add_argument("--scale", type=float, default=200.0, help="weight of the lines through a first move tried once")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--hash", type=int, default=32)
    ap.add_argument("--cache", default="book_vet_cache.json")
    ap.add_argument("--drop", action="append", default=[],
                    help="file of move sequences (coordinates, one a line) whose final positions the book must "
                         "not hold: check_book.py --bad-out writes one")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    lines = coordinate_lines(a.builder, source_pgn(a.eco_pgn, a.scid_eco), a.plies)
    print("%d distinct lines" % len(lines), file=sys.stderr)

    # The tree of move sequences.
    children = defaultdict(set)
    nodes = {()}
    for line in lines:
        for k in range(1, len(line) + 1):
            children[line[:k - 1]].add(line[k - 1])
            nodes.add(line[:k])
    print("%d positions in the tree" % len(nodes), file=sys.stderr)

    cache = {}
    if a.cache and os.path.exists(a.cache):
        with open(a.cache) as f:
            cache = json.load(f)
    fen_of = cache.setdefault("fens", {})
    sf = Stockfish(a.stockfish, 16)
    for n in sorted(nodes, key=len):
        k = " ".join(n)
        if k not in fen_of:
            fen_of[k] = sf.fen(list(n))
    sf.close()
    save_cache(cache, a.cache)

    def depth_of(node):
        return a.early_depth if len(node) <= a.early_plies + 1 else a.depth

    for d in sorted(set(depth_of(n) for n in nodes)):
        fens = sorted(set(fen_of[" ".join(n)] for n in nodes if depth_of(n) == d))
        evaluate_all(fens, d, a.jobs, a.stockfish, cache, a.cache, a.hash)

    def value(node):
        return cache["%d %s" % (depth_of(node), fen_of[" ".join(node)])][0]

    # Positions the book must not hold at all (placement and side to move,
    # all a book key has): those that check_book.py found a bad book move
    # leading to, often from another line that reaches the same placement
    # with an en-passant capture or castling right more or less.
    banned = set()
    for path in a.drop:
        with open(path) as f:
            sf = Stockfish(a.stockfish, 16)
            for line in f:
                if line.strip() and not line.startswith("#"):
                    banned.add(" ".join(sf.fen(line.split()).split()[:2]))
            sf.close()
    print("%d positions banned" % len(banned), file=sys.stderr)

    def allowed(node):
        return " ".join(fen_of[" ".join(node)].split()[:2]) not in banned

    # Keep the moves that lose at most the margin, from the root down.
    kept = defaultdict(list)
    dropped = 0
    stack = [()]
    while stack:
        p = stack.pop()
        for m in sorted(children[p]):
            c = p + (m,)
            # The parent's score is its best move's; the child's is the opponent's view.
            loss = value(p) + value(c)
            if loss <= a.margin and allowed(c):
                kept[p].append(m)
                stack.append(c)
            else:
                dropped += 1
    leaves = []
    stack = [()]
    while stack:
        p = stack.pop()
        if not kept[p]:
            if p:
                leaves.append(p)
            continue
        for m in kept[p]:
            stack.append(p + (m,))
    leaves.sort()
    print("%d moves dropped, %d lines kept" % (dropped, len(leaves)), file=sys.stderr)

    # Weights: the lines through a first move together weigh the square root
    # of their number, and so again among the second moves after it; the
    # lines below one second move share its weight evenly.
    through1 = defaultdict(int)
    through2 = defaultdict(int)
    for l in leaves:
        through1[l[:1]] += 1
        through2[l[:2]] += 1
    root2 = defaultdict(float)
    for k, n in through2.items():
        root2[k[:1]] += math.sqrt(n)

    def weight(l):
        w = a.scale * math.sqrt(through1[l[:1]]) * math.sqrt(through2[l[:2]]) / root2[l[:1]] / through2[l[:2]]
        return max(2, int(round(w)))

    extension_fens = Stockfish(a.stockfish, 16)
    with open(a.out, "w") as f:
        f.write("; Opening lines for Tarnsel's book, vetted by Stockfish %d/%d (first %d plies / later)\n"
                "; with a margin of %d centipawns; made by tools/book_data/vet_book.py from the\n"
                "; opening classifications of pgn-extract (eco.pgn) and Scid (scid.eco).\n\n"
                % (a.early_depth, a.depth, a.early_plies, a.margin))
        for l in leaves:
            # Each line goes on with Stockfish's own best moves from its last position.
            w = weight(l)
            score, pv = cache["%d %s" % (depth_of(l), fen_of[" ".join(l)])]
            if abs(score) < MATE:
                sf = extension_fens
                for m in pv[:a.extend]:
                    if " ".join(sf.fen(list(l + (m,))).split()[:2]) in banned:
                        break
                    l = l + (m,)
            moves = []
            for i, m in enumerate(l):
                if i % 2 == 0:
                    moves.append("%d." % (i // 2 + 1))
                moves.append(m)
            f.write('[Weight "%d"]\n\n%s *\n\n' % (w, " ".join(moves)))
    extension_fens.close()


if __name__ == "__main__":
    main()
