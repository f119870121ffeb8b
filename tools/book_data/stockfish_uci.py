"""Stockfish over UCI, for the book scripts: positions as FEN and searches to a depth."""

import json
import os
import queue
import re
import subprocess
import sys
import threading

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


def save_cache(cache, path):
    """Writes a result cache as JSON through a temporary file, so a stopped run leaves a whole file."""
    if path:
        tmp = path + ".tmp"
        with open(tmp, "w") as f:
            json.dump(cache, f)
        os.replace(tmp, path)


def search_all(tasks, jobs, stockfish, search, cache, cache_path, label, save_every=200, hash_mb=32):
    """Runs search(sf, task) -> (key, value) for every task on `jobs` Stockfish processes, storing
    cache[key] = value, printing progress as "<label>: N of M" and saving the cache every
    `save_every` results and at the end."""
    q = queue.Queue()
    for t in tasks:
        q.put(t)
    total, done = q.qsize(), [0]
    if total == 0:
        return
    lock = threading.Lock()

    def work():
        sf = Stockfish(stockfish, hash_mb)
        while True:
            try:
                t = q.get_nowait()
            except queue.Empty:
                break
            key, value = search(sf, t)
            with lock:
                cache[key] = value
                done[0] += 1
                if done[0] % 200 == 0 or done[0] == total:
                    print("%s: %d of %d" % (label, done[0], total), file=sys.stderr)
                if done[0] % save_every == 0:
                    save_cache(cache, cache_path)
        sf.close()

    threads = [threading.Thread(target=work) for _ in range(jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    save_cache(cache, cache_path)
