"""Stockfish over UCI, for the book scripts: positions as FEN and searches to a depth."""

import re
import subprocess

MATE = 10000


class Stockfish:
    def __init__(self, path, hash_mb=32):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  universal_newlines=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value %d" % hash_mb)
        self.send("isready")
        self.wait("readyok")

    def send(self, s):
        self.p.stdin.write(s + "\n")
        self.p.stdin.flush()

    def wait(self, prefix):
        lines = []
        while True:
            l = self.p.stdout.readline()
            if not l:
                raise RuntimeError("stockfish ended")
            lines.append(l.rstrip("\n"))
            if lines[-1].startswith(prefix):
                return lines

    def fen(self, moves):
        """The position after the coordinate moves from the start: placement, side, castling and en
        passant (the move counters do not matter)."""
        self.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.send("d")
        for l in self.wait("Checkers:"):
            if l.startswith("Fen: "):
                return " ".join(l[5:].split()[:4])
        raise RuntimeError("no Fen line")

    def search(self, fen, depth, only=None):
        """(score for the side to move in centipawns, mates as +-MATE; principal variation; best move)
        at the depth, the search limited to one move if given."""
        self.send("position fen " + fen)
        self.send("go depth %d%s" % (depth, " searchmoves " + only if only else ""))
        score, pv = None, []
        lines = self.wait("bestmove")
        for l in lines:
            m = re.match(r"info depth \d+ .*score (cp|mate) (-?\d+)", l)
            if m and " lowerbound" not in l and " upperbound" not in l:
                v = int(m.group(2))
                score = v if m.group(1) == "cp" else (MATE if v > 0 else -MATE)
                pv = l.split(" pv ")[1].split() if " pv " in l else []
        if score is None:  # mated or stalemated: no search lines
            score = -MATE if any("mate 0" in l for l in lines) else 0
        return score, pv, lines[-1].split()[1]

    def close(self):
        self.send("quit")
        self.p.wait()
