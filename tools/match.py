#!/usr/bin/env python3
"""Plays Tarnsel against other xboard engines and referees every move.

Each game starts fresh engine processes, each in a temporary folder of its
own, and talks to them over pipes as an xboard interface would ("new",
"level", "time"/"otim", moves, "go", "result", "quit"). An independent
referee (Stockfish, through "position ... moves ...", "d" and "go perft 1")
checks that every move is legal and adjudicates checkmate, stalemate, the
fifty-move rule, threefold repetition, insufficient material and a move
limit. The games are written as PGN; the score and an Elo difference with
its 95% error margin are printed at the end.

Any illegal move, crash, hang, loss on time, false result claim or refused
legal move of Tarnsel is a failure: it is reported and the exit code is 1.
The same faults of the opponent (Fairy-Max, for one, crashes now and then)
end the game and are reported as the opponent's, but do not fail the run.

Example:
    tools/match.py --engine build/tarnsel --opponent fairymax --games 10 \
        --tc "0 1 0" --pgn match.pgn
"""

import argparse
import math
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

GAMES_DIR = "/usr/games"

# How each opponent is started in xboard mode.
OPPONENTS = {
    "fairymax": ["fairymax"],
    "sjeng": ["sjeng"],
    "phalanx": ["phalanx", "-l-"],  # -l-: no learning file written
    "hoichess": ["hoichess", "-x"],
    "gnuchess": ["gnuchess", "--xboard"],
}


def opponent_command(opponent):
    """The command line of a known opponent, or an xboard engine given by its path."""
    if opponent in OPPONENTS:
        argv = list(OPPONENTS[opponent])
        argv[0] = find_program(argv[0])
        return argv
    return [os.path.abspath(opponent)]


def find_program(name):
    path = shutil.which(name)
    if path is None and os.path.exists(os.path.join(GAMES_DIR, name)):
        path = os.path.join(GAMES_DIR, name)
    return path


class Failure(Exception):
    """A fault of one engine that ends the game (and fails the run)."""

    def __init__(self, culprit, text):
        super().__init__(f"{culprit}: {text}")
        self.culprit = culprit
        self.text = text


# ----------------------------------------------------------------------------
# Engine processes over pipes


class EngineProcess:
    def __init__(self, name, argv, workdir, log):
        self.name = name
        self.log = log
        self.lines = queue.Queue()
        self.proc = subprocess.Popen(argv, cwd=workdir, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, bufsize=1, errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        self.log.append(f"> {self.name}: {text}")
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Failure(self.name, f"died (exit code {self.proc.poll()}) before '{text}'")

    def read_line(self, deadline):
        """The next output line, or None when the deadline passes first."""
        timeout = deadline - time.monotonic()
        if timeout <= 0:
            return None
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            return None
        if line is None:
            self.lines.put(None)
            code = self.proc.wait()
            raise Failure(self.name, f"died with exit code {code}")
        self.log.append(f"< {self.name}: {line}")
        return line

    def quit(self, timeout=5.0):
        """Sends "quit" and returns the exit code (None if it had to be killed)."""
        try:
            self.proc.stdin.write("quit\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass
        try:
            code = self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = None
        # Let the reader drain what was printed before the end.
        self.reader.join(timeout=1.0)
        while True:
            try:
                line = self.lines.get_nowait()
            except queue.Empty:
                break
            if line is not None:
                self.log.append(f"< {self.name}: {line}")
        return code

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


FEATURE = re.compile(r'(\w+)=("[^"]*"|\S+)')
# Features we turn down so that every engine takes and sends plain coordinate moves.
REJECTED_FEATURES = {"usermove", "san", "sigint", "sigterm", "reuse", "ping", "playother"}


def handshake(engine, patience):
    """xboard + protover 2; waits for done=1 (or for silence from old engines)."""
    engine.send("xboard")
    engine.send("protover 2")
    start = time.monotonic()
    waiting_for_done = False
    quiet_deadline = start + 2.0
    while True:
        deadline = start + patience if waiting_for_done else quiet_deadline
        line = engine.read_line(deadline)
        if line is None:
            if waiting_for_done:
                raise Failure(engine.name, "sent feature done=0 but never done=1")
            return
        if not line.startswith("feature "):
            continue
        for key, value in FEATURE.findall(line[8:]):
            if key == "done":
                if value == "1":
                    return
                waiting_for_done = True
                continue
            verdict = "rejected" if key in REJECTED_FEATURES and value == "1" else "accepted"
            engine.send(f"{verdict} {key}")


# ----------------------------------------------------------------------------
# The referee


class Position:
    """What the referee says about one position."""

    def __init__(self, fen, in_check, legal):
        self.fen = fen
        self.in_check = in_check
        self.legal = legal  # coordinate move (lower case) -> SAN without check sign
        fields = fen.split()
        self.placement = fields[0]
        self.white_to_move = fields[1] == "w"
        self.halfmove_clock = int(fields[4]) if len(fields) > 4 else 0
        self.fullmove = int(fields[5]) if len(fields) > 5 else 1
        self.repetition_key = " ".join(fields[:4])  # placement, side, castling, en passant
        self.placement_key = " ".join(fields[:2])   # what a placement-only rule compares

    def insufficient_material(self):
        men = [c for c in self.placement if c.isalpha() and c not in "kK"]
        if any(c in "pPrRqQ" for c in men):
            return False
        return len(men) <= 1  # bare kings, or a single knight or bishop in all


class Referee:
    def __init__(self, program, log):
        workdir = tempfile.mkdtemp(prefix="tarnsel_referee_")
        self.workdir = workdir
        self.engine = EngineProcess("referee", [program], workdir, log)
        self.engine.send("uci")
        self._wait_for(lambda line: line == "uciok", 10.0)

    def _wait_for(self, done, patience):
        deadline = time.monotonic() + patience
        seen = []
        while True:
            line = self.engine.read_line(deadline)
            if line is None:
                raise Failure("referee", "did not answer")
            seen.append(line)
            if done(line):
                return seen

    def position(self, moves):
        self.engine.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
        self.engine.send("d")
        self.engine.send("go perft 1")
        lines = self._wait_for(lambda line: line.startswith("Nodes searched"), 20.0)
        fen, in_check, legal = None, False, []
        for line in lines:
            if line.startswith("Fen: "):
                fen = line[5:].strip()
            elif line.startswith("Checkers:"):
                in_check = line[9:].strip() != ""
            else:
                m = re.match(r"^([a-h][1-8][a-h][1-8][qrbn]?): \d+$", line)
                if m:
                    legal.append(m.group(1))
        if fen is None:
            raise Failure("referee", "printed no FEN")
        return Position(fen, in_check, san_table(fen, legal))

    def close(self):
        self.engine.quit(timeout=2.0)
        shutil.rmtree(self.workdir, ignore_errors=True)


def board_from_fen(placement):
    board = {}
    for row, text in enumerate(placement.split("/")):
        rank = 8 - row
        file = 0
        for c in text:
            if c.isdigit():
                file += int(c)
            else:
                board["abcdefgh"[file] + str(rank)] = c
                file += 1
    return board


def san_table(fen, legal):
    """SAN (without check signs) of every legal coordinate move."""
    board = board_from_fen(fen.split()[0])
    ep = fen.split()[3] if len(fen.split()) > 3 else "-"
    table = {}
    for move in legal:
        frm, to, promo = move[:2], move[2:4], move[4:]
        piece = board[frm].upper()
        capture = to in board or (piece == "P" and to == ep)
        if piece == "K" and abs(ord(frm[0]) - ord(to[0])) == 2:
            san = "O-O" if to[0] == "g" else "O-O-O"
        elif piece == "P":
            san = (frm[0] + "x" if capture else "") + to + ("=" + promo.upper() if promo else "")
        else:
            rivals = [m[:2] for m in legal
                      if m[2:4] == to and m[:2] != frm and board[m[:2]].upper() == piece]
            hint = ""
            if rivals:
                if all(r[0] != frm[0] for r in rivals):
                    hint = frm[0]
                elif all(r[1] != frm[1] for r in rivals):
                    hint = frm[1]
                else:
                    hint = frm
            san = piece + hint + ("x" if capture else "") + to
        table[move] = san
    return table


def normalise_move(text, position):
    """The coordinate move an engine's move text names, or None if it is not legal."""
    word = text.strip()
    low = word.lower()
    if re.fullmatch(r"[a-h][1-8][a-h][1-8][qrbn]?", low):
        return low if low in position.legal else None
    # Some engines may answer in algebraic notation.
    bare = word.rstrip("+#!?").replace("0-0-0", "O-O-O").replace("0-0", "O-O")
    for move, san in position.legal.items():
        if san == bare or san.replace("=", "") == bare:
            return move
    return None


# ----------------------------------------------------------------------------
# One game


class TimeControl:
    """The arguments of an xboard "level": moves per period, base time, increment."""

    def __init__(self, text):
        parts = text.split()
        if len(parts) != 3:
            raise ValueError("a time control is 'MOVES BASE INCREMENT', e.g. '0 0:10 0'")
        self.moves = int(parts[0])
        base = parts[1]
        if ":" in base:
            minutes, seconds = base.split(":")
            self.base = int(minutes) * 60 + float(seconds)
        else:
            self.base = float(base) * 60
        self.increment = float(parts[2])
        self.text = text

    def pgn_tag(self):
        base = int(round(self.base))
        inc = self.increment
        inc_text = ("+" + ("%g" % inc)) if inc else ""
        return (f"{self.moves}/{base}" if self.moves else f"{base}") + inc_text


# Short, common openings (coordinate moves) so that the games of a match differ.
OPENINGS = [
    "e2e4 e7e5 g1f3 b8c6".split(),
    "d2d4 d7d5 c2c4 e7e6".split(),
    "e2e4 c7c5 g1f3 d7d6".split(),
    "d2d4 g8f6 c2c4 g7g6".split(),
    "e2e4 e7e6 d2d4 d7d5".split(),
    "c2c4 e7e5 b1c3 g8f6".split(),
    "e2e4 c7c6 d2d4 d7d5".split(),
    "g1f3 d7d5 g2g3 g8f6".split(),
    "d2d4 g8f6 c2c4 e7e6".split(),
    "e2e4 e7e5 f1c4 g8f6".split(),
]

MOVE_LINE = re.compile(r"^move\s+(\S+)")
OLD_MOVE_LINE = re.compile(r"^\d+\s*\.\s*\.\.\.\s*(\S+)")
CLAIM_LINE = re.compile(r"^(1-0|0-1|1/2-1/2)\s*(\{[^}]*\})?")


class Game:
    def __init__(self, args, round_number, tarnsel_white, opening):
        self.args = args
        self.opening = opening
        self.round = round_number
        self.tarnsel_white = tarnsel_white
        self.log = []
        self.moves = []      # coordinate moves
        self.sans = []       # SAN with check signs
        self.result = "*"
        self.reason = ""
        self.failure = None
        self.clock_notes = []

    def names(self):
        return ("Tarnsel", self.args.opponent) if self.tarnsel_white else (self.args.opponent, "Tarnsel")

    def start_engine(self, which):
        if which == "Tarnsel":
            folder = tempfile.mkdtemp(prefix="tarnsel_engine_")
            with open(os.path.join(folder, "Tarnsel.ini"), "w") as ini:
                ini.write("BookLearn         FALSE\n")
                ini.write(f"Hash              {self.args.hash}\n")
            argv = [self.args.engine]
        else:
            folder = tempfile.mkdtemp(prefix=f"tarnsel_{os.path.basename(self.args.opponent)}_")
            argv = opponent_command(self.args.opponent)
        self.folders.append(folder)
        return EngineProcess(which, argv, folder, self.log)

    def play(self):
        self.folders = []
        tc = self.args.time_control
        engines = [None, None]
        referee = None
        try:
            referee = Referee(self.args.referee, self.log)
            white, black = self.names()
            engines = [self.start_engine(white), self.start_engine(black)]
            for engine in engines:
                handshake(engine, 20.0)
            for engine in engines:
                engine.send("new")
                engine.send(f"level {tc.text}")
                engine.send("post" if self.args.post else "nopost")
                engine.send("easy")
                engine.send("computer")
            self.run_moves(engines, referee, tc)
        except Failure as failure:
            self.failure = failure
            self.reason = str(failure)
            if failure.culprit in self.names():
                self.result = "0-1" if failure.culprit == self.names()[0] else "1-0"
        finally:
            for engine in engines:
                if engine is None:
                    continue
                if engine.proc.poll() is None:
                    try:
                        engine.send(f"result {self.result} {{{self.reason or 'game over'}}}")
                    except Failure:
                        pass
                code = engine.quit()
                if engine.name == "Tarnsel" and self.failure is None and code != 0:
                    self.failure = Failure("Tarnsel", f"exit code {code} after quit")
                    self.reason = str(self.failure)
            if referee is not None:
                referee.close()
            for folder in self.folders:
                shutil.rmtree(folder, ignore_errors=True)
        return self

    def play_opening(self, engines, referee, history):
        """The opening moves are given to both engines in force mode."""
        if not self.opening:
            return
        for engine in engines:
            engine.send("force")
        for move in self.opening:
            position = history[-1]
            if move not in position.legal:
                raise Failure("opening book of the match tool", f"illegal move {move} in {position.fen}")
            self.sans.append(position.legal[move])
            self.moves.append(move)
            for engine in engines:
                engine.send(move)
            history.append(referee.position(self.moves))
            if history[-1].in_check:
                self.sans[-1] += "+"

    def run_moves(self, engines, referee, tc):
        clocks = [tc.base, tc.base]
        moves_made = [0, 0]
        history = [referee.position([])]
        self.play_opening(engines, referee, history)
        position = history[-1]
        known = [len(self.moves), len(self.moves)]  # moves each engine has been told
        # White's engine always needs "go"; Black's only after the forced opening.
        needs_go = [True, bool(self.opening)]
        while True:
            side = len(self.moves) % 2
            engine = engines[side]
            engine.send(f"time {max(0, int(clocks[side] * 100))}")
            engine.send(f"otim {max(0, int(clocks[1 - side] * 100))}")
            start = time.monotonic()
            sent_move = None
            for move in self.moves[known[side]:]:
                engine.send(move)
                sent_move = move
            known[side] = len(self.moves)
            if needs_go[side]:
                engine.send("go")
                needs_go[side] = False
            text = self.wait_for_move(engine, history, start + clocks[side] + self.args.hang_margin,
                                      sent_move)
            if text is None:  # the game ended by a valid claim or a resignation
                return
            elapsed = time.monotonic() - start
            clocks[side] -= elapsed
            if clocks[side] < -self.args.grace:
                raise Failure(engine.name, f"lost on time ({-clocks[side]:.2f} s over) at ply {len(self.moves) + 1}")
            moves_made[side] += 1
            if tc.moves and moves_made[side] % tc.moves == 0:
                clocks[side] += tc.base
            clocks[side] += tc.increment

            move = normalise_move(text, position)
            if move is None:
                raise Failure(engine.name, f"illegal move '{text}' at ply {len(self.moves) + 1} "
                                           f"in {position.fen}")
            san = position.legal[move]
            self.moves.append(move)
            known[side] = len(self.moves)
            position = referee.position(self.moves)
            history.append(position)
            if not position.legal:
                self.sans.append(san + ("#" if position.in_check else ""))
                if position.in_check:
                    self.finish("0-1" if position.white_to_move else "1-0", "checkmate")
                else:
                    self.finish("1/2-1/2", "stalemate")
                return
            self.sans.append(san + ("+" if position.in_check else ""))
            reason = draw_reason(history, strict=True)
            if reason:
                self.finish("1/2-1/2", reason)
                return
            if len(self.moves) >= 2 * self.args.max_moves:
                self.finish("1/2-1/2", f"move limit of {self.args.max_moves} moves")
                return

    def wait_for_move(self, engine, history, deadline, sent_move):
        while True:
            line = engine.read_line(deadline)
            if line is None:
                raise Failure(engine.name, f"no move within its clock and {self.args.hang_margin} s "
                                           f"at ply {len(self.moves) + 1} (hang)")
            m = MOVE_LINE.match(line) or OLD_MOVE_LINE.match(line)
            if m:
                return m.group(1)
            if line.startswith("resign") or line.startswith("tellics resign"):
                self.finish("0-1" if len(self.moves) % 2 == 0 else "1-0", f"{engine.name} resigns")
                return None
            # Engines also answer commands they do not know with these lines; only a
            # complaint about the move just sent counts.
            if sent_move and (line.startswith("Illegal move") or line.startswith("Error")) \
                    and re.search(r"\b" + sent_move + r"\b", line):
                raise Failure(engine.name, f"refused the legal move {sent_move}: '{line}'")
            claim = CLAIM_LINE.match(line)
            if claim:
                if self.accept_claim(engine, claim.group(1), claim.group(2) or "", history):
                    return None
                raise Failure(engine.name, f"false result claim '{line}' at ply {len(self.moves)} "
                                           f"in {history[-1].fen}")

    def accept_claim(self, engine, result, comment, history):
        """A draw claim is accepted when the game really is drawn (repetition compared on
        the placement and side to move alone, as some engines count it)."""
        if result != "1/2-1/2":
            return False
        reason = draw_reason(history, strict=False)
        if reason:
            self.finish("1/2-1/2", f"{engine.name} claims {comment.strip('{} ') or reason}")
            return True
        return False

    def finish(self, result, reason):
        self.result = result
        self.reason = reason

    def tarnsel_points(self):
        points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}.get(self.result)
        if points is None:
            return None
        return points if self.tarnsel_white else 1.0 - points

    def pgn(self):
        white, black = self.names()
        tags = [
            ("Event", f"Tarnsel match vs {self.args.opponent}"),
            ("Site", "local"),
            ("Date", time.strftime("%Y.%m.%d")),
            ("Round", str(self.round)),
            ("White", white),
            ("Black", black),
            ("Result", self.result),
            ("TimeControl", self.args.time_control.pgn_tag()),
            ("Termination", self.reason.replace('"', "'")),
        ]
        out = [f'[{k} "{v}"]' for k, v in tags]
        out.append("")
        words = []
        for i, san in enumerate(self.sans):
            if i % 2 == 0:
                words.append(f"{i // 2 + 1}.")
            words.append(san)
        words.append("{" + self.reason.replace("}", ")") + "}")
        words.append(self.result)
        line = ""
        for w in words:
            if len(line) + len(w) + 1 > 79:
                out.append(line)
                line = w
            else:
                line = (line + " " + w) if line else w
        out.append(line)
        out.append("")
        return "\n".join(out) + "\n"


def draw_reason(history, strict):
    position = history[-1]
    if position.halfmove_clock >= 100:
        return "fifty-move rule"
    key = (lambda p: p.repetition_key) if strict else (lambda p: p.placement_key)
    # Only positions since the last capture or pawn move can repeat.
    window = history[-(position.halfmove_clock + 1):]
    if sum(1 for p in window if key(p) == key(position)) >= 3:
        return "threefold repetition"
    if position.insufficient_material():
        return "insufficient material"
    return ""


# ----------------------------------------------------------------------------
# The match


def elo_from_score(score):
    return -400.0 * math.log10(1.0 / score - 1.0) + 0.0  # no "-0.0"


def elo_estimate(wins, losses, draws):
    """Elo difference and the ends of its 95% interval from the per-game scores
    (an end is None where the interval reaches a score of 0 or 1: unbounded)."""
    n = wins + losses + draws
    if n == 0:
        return None, None, None
    p = (wins + 0.5 * draws) / n
    variance = (wins * (1 - p) ** 2 + draws * (0.5 - p) ** 2 + losses * p ** 2) / n
    sd = math.sqrt(variance / n)
    low, high = p - 1.96 * sd, p + 1.96 * sd
    elo = elo_from_score(p) if 0 < p < 1 else None
    return (elo,
            elo_from_score(low) if 0 < low < 1 else None,
            elo_from_score(high) if 0 < high < 1 else None)


def format_elo(wins, losses, draws):
    elo, low, high = elo_estimate(wins, losses, draws)
    if elo is None:
        return f"Elo difference: {'+' if wins else '-'}inf (every game {'won' if wins else 'lost'})"
    if low is not None and high is not None:
        return f"Elo difference: {elo:.1f} +/- {(high - low) / 2:.1f}"
    low_text = f"{low:.1f}" if low is not None else "-inf"
    high_text = f"{high:.1f}" if high is not None else "+inf"
    return f"Elo difference: {elo:.1f} (95% interval {low_text} .. {high_text})"


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True, help="the Tarnsel program")
    parser.add_argument("--opponent", default="sjeng",
                        help="one of " + ", ".join(sorted(OPPONENTS)) + ", or the path of an xboard engine")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--tc", default="0 0:10 0", help="xboard level arguments: MOVES BASE INC")
    parser.add_argument("--max-moves", type=int, default=150, help="full moves before a draw is adjudicated")
    parser.add_argument("--hash", type=int, default=16, help="Tarnsel's hash megabytes")
    parser.add_argument("--referee", default=None, help="Stockfish program (default: found in PATH or /usr/games)")
    parser.add_argument("--concurrency", type=int, default=1)
    parser.add_argument("--grace", type=float, default=0.1, help="seconds over the clock before a loss on time")
    parser.add_argument("--hang-margin", type=float, default=10.0, help="seconds past the clock counted as a hang")
    parser.add_argument("--pgn", default=None, help="file to write the games to")
    parser.add_argument("--log-dir", default=None, help="folder for each game's protocol log")
    parser.add_argument("--post", action="store_true", help="ask the engines for thinking lines")
    parser.add_argument("--no-openings", dest="openings", action="store_false",
                        help="start every game from the initial position (default: a few short openings, "
                             "each played with both colours)")
    parser.add_argument("--skip-missing", action="store_true",
                        help="exit 77 (skipped) when the opponent or the referee is not installed")
    args = parser.parse_args(argv)

    args.engine = os.path.abspath(args.engine)
    args.referee = args.referee or find_program("stockfish")
    args.time_control = TimeControl(args.tc)
    opponent_program = opponent_command(args.opponent)[0]
    if opponent_program is not None and not os.access(opponent_program, os.X_OK):
        opponent_program = None
    missing = [name for name, path in (("referee stockfish", args.referee), (args.opponent, opponent_program))
               if path is None]
    if missing:
        print("not installed: " + ", ".join(missing))
        return 77 if args.skip_missing else 2
    if not os.access(args.engine, os.X_OK):
        print(f"no engine program at {args.engine}")
        return 2

    # Each opening is played twice, with the colours swapped.
    openings = OPENINGS if args.openings else [[]]
    games = [Game(args, i + 1, tarnsel_white=(i % 2 == 0), opening=openings[(i // 2) % len(openings)])
             for i in range(args.games)]
    pending = list(games)
    lock = threading.Lock()
    finished = []

    def worker():
        while True:
            with lock:
                if not pending:
                    return
                game = pending.pop(0)
            try:
                game.play()
            except Exception as error:  # a fault of this tool must not pass as a quiet run
                game.failure = Failure("match tool", f"{type(error).__name__}: {error}")
                game.reason = str(game.failure)
            with lock:
                finished.append(game)
                white, black = game.names()
                note = ""
                if game.failure:
                    whose = "OPPONENT FAULT" if game.failure.culprit == args.opponent else "FAILURE"
                    note = f"  {whose}: {game.failure}"
                print(f"Game {game.round}: {white} - {black} {game.result} ({game.reason}), "
                      f"{len(game.moves)} plies{note}", flush=True)

    threads = [threading.Thread(target=worker) for _ in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    if args.pgn:
        with open(args.pgn, "w") as out:
            for game in games:
                out.write(game.pgn() + "\n")
    if args.log_dir:
        os.makedirs(args.log_dir, exist_ok=True)
        for game in games:
            with open(os.path.join(args.log_dir, f"game{game.round}.log"), "w") as out:
                out.write("\n".join(game.log) + "\n")

    wins = sum(1 for g in games if g.tarnsel_points() == 1.0)
    losses = sum(1 for g in games if g.tarnsel_points() == 0.0)
    draws = sum(1 for g in games if g.tarnsel_points() == 0.5)
    # The opponent's own faults end its games but are not Tarnsel's.
    opponent_faults = [g for g in games if g.failure is not None and g.failure.culprit == args.opponent]
    failures = [g for g in games if g.failure is not None and g.failure.culprit != args.opponent]
    played = wins + losses + draws
    points = wins + 0.5 * draws
    print(f"Score of Tarnsel vs {args.opponent}: {wins} - {losses} - {draws} "
          f"[{points / played if played else 0:.3f}] {played}")
    if played:
        print(format_elo(wins, losses, draws))
    if opponent_faults:
        print(f"{len(opponent_faults)} game(s) ended by a fault of the opponent {args.opponent} (not counted "
              f"as failures):")
        for g in opponent_faults:
            print(f"  game {g.round}: {g.failure}")
    if failures:
        print(f"{len(failures)} game(s) failed:")
        for g in failures:
            print(f"  game {g.round}: {g.failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
