#!/usr/bin/env python3
"""Plays Tarnsel against other engines and referees every move.

Each game starts fresh engine processes, each in a temporary folder of its
own, and talks to them over pipes as a chess interface would: in the xboard
protocol ("new", "level", "time"/"otim", moves, "go", "result", "quit") or
in UCI ("uci", "setoption", "ucinewgame", "position ... moves ...", "go
wtime ... btime ...", "bestmove"), whichever the engine speaks; Tarnsel
itself is driven through either (--engine-protocol). Stockfish with its
strength limit (--elo) gives opponents on a known rating scale. An independent
referee (Stockfish, through "position ... moves ...", "d" and "go perft 1")
checks that every move is legal and adjudicates checkmate, stalemate, the
fifty-move rule, threefold repetition, insufficient material and a move
limit. The games are written as PGN; the score and an Elo difference with
its 95% error margin are printed at the end.

Any illegal move, crash, hang, loss on time, false result claim, refused
legal move or (from Tarnsel in UCI) a line that is not UCI of Tarnsel is a
failure: it is reported and the exit code is 1. The same faults of the
opponent (Fairy-Max, for one, crashes now and then) end the game and are
reported as the opponent's, but do not fail the run.

Examples:
    tools/match.py --engine build/tarnsel --opponent fairymax --games 10 \
        --tc "0 1 0" --pgn match.pgn
    tools/match.py --engine build/tarnsel --opponent stockfish --elo 1800 \
        --games 40 --tc "0 0:20 0.2" --concurrency 4 --cpus 8-11 \
        --openings-file /usr/share/pgn-extract/eco.pgn
"""

import argparse
import math
import os
import queue
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

GAMES_DIR = "/usr/games"

# How each opponent is started, and the protocol it speaks there.
OPPONENTS = {
    "fairymax": ("xboard", ["fairymax"]),
    "sjeng": ("xboard", ["sjeng"]),
    "phalanx": ("xboard", ["phalanx", "-l-"]),  # -l-: no learning file written
    "hoichess": ("xboard", ["hoichess", "-x"]),
    "gnuchess": ("xboard", ["gnuchess", "--xboard"]),
    "stockfish": ("uci", ["stockfish"]),
    "glaurung": ("uci", ["glaurung"]),
    "toga2": ("uci", ["toga2"]),
    "ethereal": ("uci", ["ethereal-chess"]),
}


def opponent_command(opponent):
    """The protocol and command line of a known opponent, or of an xboard engine
    given by its path."""
    if opponent in OPPONENTS:
        protocol, argv = OPPONENTS[opponent]
        argv = list(argv)
        argv[0] = find_program(argv[0])
        return protocol, argv
    return "xboard", [os.path.abspath(opponent)]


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
    def __init__(self, name, argv, workdir, log, cpu=None):
        self.name = name
        self.log = log
        self.lines = queue.Queue()
        # Pinned to one processor when asked: both engines of a game share it
        # (only one of them thinks at a time), so other load hits both alike.
        # A set of processors (--engine-cpus, --opponent-cpus) is an engine's own.
        cpus = cpu if isinstance(cpu, set) else {cpu}
        pin = (lambda: os.sched_setaffinity(0, cpus)) if cpu is not None else None
        self.proc = subprocess.Popen(argv, cwd=workdir, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     text=True, bufsize=1, errors="replace", preexec_fn=pin)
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
    def __init__(self, program, log, cpu=None):
        workdir = tempfile.mkdtemp(prefix="tarnsel_referee_")
        self.workdir = workdir
        self.engine = EngineProcess("referee", [program], workdir, log, cpu)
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
BESTMOVE_LINE = re.compile(r"^bestmove\s+(\S+)")
# The first words of every line a UCI engine may print after "uci".
UCI_WORDS = {"id", "option", "uciok", "readyok", "bestmove", "info", "copyprotection", "registration"}


def read_openings(path, plies):
    """Opening lines of at least `plies` half-moves from a PGN file of openings
    (such as pgn-extract's eco.pgn), cut to that length, without repeats, as
    SAN lists in the order of the file. The irregular first moves of ECO A00
    are left out."""
    with open(path, errors="replace") as f:
        text = re.sub(r"\{[^}]*\}", " ", f.read())  # comments
    lines, seen = [], set()
    for game in text.split("*"):
        if '[ECO "A00"]' in game:
            continue
        game = re.sub(r"^\[.*\]\s*$", " ", game, flags=re.M)  # tags
        sans = [re.sub(r"^\d+\.+", "", w) for w in game.split()]
        sans = [w for w in sans if w and w != "..."]
        if len(sans) < plies:
            continue
        key = " ".join(sans[:plies])
        if key not in seen:
            seen.add(key)
            lines.append(sans[:plies])
    return lines


def pick_evenly(items, count):
    """count items spread evenly over the list (all of them if it is shorter)."""
    if count >= len(items):
        return list(items)
    return [items[(k * len(items)) // count] for k in range(count)]


def coordinate_opening(referee, sans):
    """The coordinate moves of a SAN opening line, checked by the referee."""
    moves = []
    for san in sans:
        position = referee.position(moves)
        move = normalise_move(san, position)
        if move is None:
            raise Failure("openings file", f"'{san}' is no legal move after {' '.join(moves) or 'the start'}")
        moves.append(move)
    return moves


class XboardPlayer:
    """An engine spoken to in the xboard protocol."""

    def __init__(self, engine, args):
        self.engine = engine
        self.args = args
        self.known = 0          # game moves the engine has been told
        self.needs_go = True

    def start(self, tc, white):
        handshake(self.engine, 20.0)
        self.engine.send("new")
        self.engine.send(f"level {tc.text}")
        self.engine.send("post" if self.args.post else "nopost")
        self.engine.send("easy")
        self.engine.send("computer")
        # White's engine needs "go"; Black's only once the opening has been forced.
        self.needs_go = white

    def opening_move(self, move, first):
        if first:
            self.engine.send("force")
            self.needs_go = True
        self.engine.send(move)
        self.known += 1

    def go(self, moves, clocks, side, tc, moves_made):
        """Tells the engine the clocks and the moves it has not seen; returns the
        last move sent (for telling a refusal of it)."""
        self.engine.send(f"time {max(0, int(clocks[side] * 100))}")
        self.engine.send(f"otim {max(0, int(clocks[1 - side] * 100))}")
        sent_move = None
        for move in moves[self.known:]:
            self.engine.send(move)
            sent_move = move
        self.known = len(moves)
        if self.needs_go:
            self.engine.send("go")
            self.needs_go = False
        return sent_move

    def played(self, moves):
        self.known = len(moves)

    def wait_for_move(self, game, history, deadline, sent_move):
        engine = self.engine
        while True:
            line = engine.read_line(deadline)
            if line is None:
                raise Failure(engine.name, f"no move within its clock and {self.args.hang_margin} s "
                                           f"at ply {len(game.moves) + 1} (hang)")
            m = MOVE_LINE.match(line) or OLD_MOVE_LINE.match(line)
            if m:
                return m.group(1)
            if line.startswith("resign") or line.startswith("tellics resign"):
                game.finish("0-1" if len(game.moves) % 2 == 0 else "1-0", f"{engine.name} resigns")
                return None
            # Engines also answer commands they do not know with these lines; only a
            # complaint about the move just sent counts.
            if sent_move and (line.startswith("Illegal move") or line.startswith("Error")) \
                    and re.search(r"\b" + sent_move + r"\b", line):
                raise Failure(engine.name, f"refused the legal move {sent_move}: '{line}'")
            claim = CLAIM_LINE.match(line)
            if claim:
                if game.accept_claim(engine, claim.group(1), claim.group(2) or "", history):
                    return None
                raise Failure(engine.name, f"false result claim '{line}' at ply {len(game.moves)} "
                                           f"in {history[-1].fen}")

    def end(self, result, reason):
        self.engine.send(f"result {result} {{{reason or 'game over'}}}")


class UciPlayer:
    """An engine spoken to in UCI. With strict set (Tarnsel), every line after
    "uci" must be a UCI line."""

    def __init__(self, engine, args, options, strict):
        self.engine = engine
        self.args = args
        self.options = options  # (name, value) pairs for "setoption"
        self.strict = strict
        self.offered = set()    # option names the engine announced
        self.after_uci = False

    def _read(self, deadline):
        line = self.engine.read_line(deadline)
        # The start-up lines an engine prints before it has read "uci" are its
        # own business; its answer to "uci" begins with the "id" lines.
        if line is not None and line.startswith("id "):
            self.after_uci = True
        if line is not None and self.strict and self.after_uci and line.strip():
            if line.split()[0] not in UCI_WORDS:
                raise Failure(self.engine.name, f"printed a line that is not UCI: '{line}'")
        return line

    def _wait_for(self, word, patience):
        deadline = time.monotonic() + patience
        while True:
            line = self._read(deadline)
            if line is None:
                raise Failure(self.engine.name, f"no '{word}' within {patience:g} s")
            if line.split()[:1] == [word]:
                return
            if line.startswith("option name "):
                self.offered.add(line[12:].split(" type ")[0].strip())

    def start(self, tc, white):
        self.engine.send("uci")
        self._wait_for("uciok", 20.0)
        self.after_uci = True
        for name, value in self.options:
            if name not in self.offered:
                raise Failure("match set-up", f"{self.engine.name} has no option '{name}'")
            self.engine.send(f"setoption name {name} value {value}")
        self.engine.send("ucinewgame")
        self.engine.send("isready")
        self._wait_for("readyok", 20.0)

    def opening_move(self, move, first):
        pass  # the whole game goes with every "position"

    def go(self, moves, clocks, side, tc, moves_made):
        self.engine.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        words = [f"wtime {max(0, int(clocks[0] * 1000))}", f"btime {max(0, int(clocks[1] * 1000))}",
                 f"winc {int(tc.increment * 1000)}", f"binc {int(tc.increment * 1000)}"]
        if tc.moves:
            words.append(f"movestogo {tc.moves - moves_made[side] % tc.moves}")
        self.engine.send("go " + " ".join(words))
        return None

    def played(self, moves):
        pass

    def wait_for_move(self, game, history, deadline, sent_move):
        while True:
            line = self._read(deadline)
            if line is None:
                raise Failure(self.engine.name, f"no bestmove within its clock and {self.args.hang_margin} s "
                                                f"at ply {len(game.moves) + 1} (hang)")
            m = BESTMOVE_LINE.match(line)
            if m:
                return m.group(1)

    def end(self, result, reason):
        pass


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
        label = self.args.opponent_label
        return ("Tarnsel", label) if self.tarnsel_white else (label, "Tarnsel")

    def own_cpus(self, which):
        """The processor set of an engine (None: the game's processor), the one
        of this game's slot when several games run side by side."""
        own = self.args.engine_cpus if which == "Tarnsel" else self.args.opponent_cpus
        return own[self.slot % len(own)] if own else None

    def start_player(self, which, cpu):
        own = self.own_cpus(which)
        if own is not None:
            cpu = own
        if which == "Tarnsel" or self.args.opponent == "tarnsel":
            # Tarnsel, or Tarnsel as its own opponent with settings of its own.
            settings = self.args.engine_settings if which == "Tarnsel" else self.args.opponent_settings
            folder = tempfile.mkdtemp(prefix="tarnsel_engine_")
            with open(os.path.join(folder, "Tarnsel.ini"), "w") as ini:
                ini.write("BookLearn         FALSE\n")
                ini.write(f"Hash              {self.args.hash}\n")
                if self.args.tb_path:
                    ini.write(f"TbPath            {os.path.abspath(self.args.tb_path)}\n")
                for key, value in settings:
                    ini.write(f"{key} {value}\n")
            for book in ("Tarnsel.book", "TSstyle.book"):
                if self.args.books and os.path.exists(os.path.join(self.args.books, book)):
                    shutil.copy(os.path.join(self.args.books, book), folder)
            argv = shlex.split(self.args.launcher) + [self.args.engine]
            protocol = self.args.engine_protocol
        else:
            folder = tempfile.mkdtemp(prefix=f"tarnsel_{os.path.basename(self.args.opponent)}_")
            protocol, argv = opponent_command(self.args.opponent)
        self.folders.append(folder)
        engine = EngineProcess(which, argv, folder, self.log, cpu)
        if protocol == "xboard":
            return XboardPlayer(engine, self.args)
        options = [] if which == "Tarnsel" or self.args.opponent == "tarnsel" else self.args.opponent_options
        return UciPlayer(engine, self.args, options, strict=(which == "Tarnsel"))

    def play(self, cpu=None, slot=0):
        self.folders = []
        self.slot = slot
        tc = self.args.time_control
        players = [None, None]
        referee = None
        try:
            # The referee thinks while the opponent waits: it shares the opponent's processors.
            opponent_cpus = self.own_cpus(self.args.opponent_label)
            referee = Referee(self.args.referee, self.log, opponent_cpus if opponent_cpus is not None else cpu)
            if self.opening and not re.fullmatch(r"[a-h][1-8][a-h][1-8][qrbn]?", self.opening[0]):
                self.opening = coordinate_opening(referee, self.opening)
            white, black = self.names()
            players = [self.start_player(white, cpu), self.start_player(black, cpu)]
            for side, player in enumerate(players):
                player.start(tc, side == 0)
            self.run_moves(players, referee, tc)
        except Failure as failure:
            self.failure = failure
            self.reason = str(failure)
            if failure.culprit in self.names():
                self.result = "0-1" if failure.culprit == self.names()[0] else "1-0"
        finally:
            for player in players:
                if player is None:
                    continue
                engine = player.engine
                if engine.proc.poll() is None:
                    try:
                        player.end(self.result, self.reason)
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

    def play_opening(self, players, referee, history):
        """The opening moves are given to both engines (xboard ones in force mode)."""
        for ply, move in enumerate(self.opening):
            position = history[-1]
            if move not in position.legal:
                raise Failure("opening book of the match tool", f"illegal move {move} in {position.fen}")
            self.sans.append(position.legal[move])
            self.moves.append(move)
            for player in players:
                player.opening_move(move, ply == 0)
            history.append(referee.position(self.moves))
            if history[-1].in_check:
                self.sans[-1] += "+"

    def run_moves(self, players, referee, tc):
        clocks = [tc.base, tc.base]
        moves_made = [0, 0]
        history = [referee.position([])]
        self.play_opening(players, referee, history)
        position = history[-1]
        while True:
            side = len(self.moves) % 2
            player = players[side]
            engine = player.engine
            start = time.monotonic()
            sent_move = player.go(self.moves, clocks, side, tc, moves_made)
            text = player.wait_for_move(self, history, start + clocks[side] + self.args.hang_margin,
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
            player.played(self.moves)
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
            ("Event", f"Tarnsel match vs {self.args.opponent_label}"),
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


def format_rating(opponent_elo, wins, losses, draws):
    """Tarnsel's rating on the opponent's scale: its Elo plus the measured difference."""
    elo, low, high = elo_estimate(wins, losses, draws)
    def on_scale(value, infinite):
        return f"{opponent_elo + value:.0f}" if value is not None else infinite
    if elo is None:
        return f"Rating on the UCI_Elo scale: {'above' if wins else 'below'} {opponent_elo} (every game {'won' if wins else 'lost'})"
    return (f"Rating on the UCI_Elo scale: {on_scale(elo, '?')} "
            f"(95% interval {on_scale(low, '-inf')} .. {on_scale(high, '+inf')})")


def parse_pairs(parser, flag, what, texts):
    """The NAME=VALUE words of a repeatable option, as (name, value) pairs."""
    pairs = []
    for text in texts:
        if "=" not in text:
            parser.error(f"{flag} wants {what}=VALUE, not '{text}'")
        name, value = text.split("=", 1)
        pairs.append((name.strip(), value.strip()))
    return pairs


def parse_cpu_sets(text):
    """'5-8/10-13' -> [{5, 6, 7, 8}, {10, 11, 12, 13}]: one set per game at a time."""
    return [set(parse_cpus(part)) for part in text.split("/")]


def parse_cpus(text):
    """'8-11,14' -> [8, 9, 10, 11, 14]."""
    cpus = []
    for part in text.split(","):
        if "-" in part:
            first, last = part.split("-")
            cpus.extend(range(int(first), int(last) + 1))
        else:
            cpus.append(int(part))
    return cpus


def write_pgn(path, games):
    with open(path + ".part", "w") as out:
        for game in games:
            out.write(game.pgn() + "\n")
    os.replace(path + ".part", path)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True, help="the Tarnsel program")
    parser.add_argument("--launcher", default="",
                        help="command put before the engine, e.g. 'wine pipe_launcher.exe' for a Windows build")
    parser.add_argument("--engine-protocol", default="xboard", choices=("xboard", "uci"),
                        help="how Tarnsel is spoken to (default xboard)")
    parser.add_argument("--opponent", default="sjeng",
                        help="one of " + ", ".join(sorted(OPPONENTS)) + ", or the path of an xboard engine")
    parser.add_argument("--elo", type=int, default=None,
                        help="Stockfish's strength limit (UCI_LimitStrength with this UCI_Elo)")
    parser.add_argument("--option", action="append", default=[], metavar="NAME=VALUE",
                        help="a UCI option of the opponent (repeatable)")
    parser.add_argument("--setting", action="append", default=[], metavar="KEY=VALUE",
                        help="a Tarnsel.ini setting of Tarnsel (repeatable), e.g. LimitStrength=TRUE Elo=1500")
    parser.add_argument("--cpus", default=None,
                        help="processors for the games, e.g. '8-11' or '2,5': each game running at a "
                             "time has one, shared by its two engines and the referee")
    parser.add_argument("--engine-cpus", default=None,
                        help="processors of Tarnsel's own, e.g. '7-10' (for several threads); with "
                             "--opponent-cpus each engine has its set, the referee the opponent's; "
                             "'5-8/10-13' gives each of two games at a time a set of its own")
    parser.add_argument("--opponent-cpus", default=None,
                        help="processors of the opponent's own, e.g. '11' (or '9/14', a set per game at a time)")
    parser.add_argument("--opponent-setting", action="append", default=[], metavar="KEY=VALUE",
                        help="with --opponent tarnsel (the same engine as its own opponent): a Tarnsel.ini "
                             "setting of the opponent, e.g. Threads=1")
    parser.add_argument("--games", type=int, default=2)
    parser.add_argument("--tc", default="0 0:10 0", help="xboard level arguments: MOVES BASE INC")
    parser.add_argument("--max-moves", type=int, default=150, help="full moves before a draw is adjudicated")
    parser.add_argument("--hash", type=int, default=16, help="Tarnsel's hash megabytes")
    parser.add_argument("--tb-path", default=None, help="folder of endgame tables for Tarnsel (its TbPath)")
    parser.add_argument("--referee", default=None, help="Stockfish program (default: found in PATH or /usr/games)")
    parser.add_argument("--concurrency", type=int, default=1)
    parser.add_argument("--grace", type=float, default=0.1, help="seconds over the clock before a loss on time")
    parser.add_argument("--hang-margin", type=float, default=10.0, help="seconds past the clock counted as a hang")
    parser.add_argument("--books", default=None,
                        help="folder whose opening books (Tarnsel.book, TSstyle.book; e.g. run/) Tarnsel gets")
    parser.add_argument("--pgn", default=None, help="file to write the games to")
    parser.add_argument("--log-dir", default=None, help="folder for each game's protocol log")
    parser.add_argument("--post", action="store_true", help="ask the engines for thinking lines")
    parser.add_argument("--no-openings", dest="openings", action="store_false",
                        help="start every game from the initial position (default: a few short openings, "
                             "each played with both colours)")
    parser.add_argument("--openings-file", default=None,
                        help="PGN of opening lines (e.g. /usr/share/pgn-extract/eco.pgn): the games take "
                             "lines spread evenly over the file, each played with both colours")
    parser.add_argument("--opening-plies", type=int, default=8,
                        help="half-moves of each line from --openings-file (shorter lines are skipped)")
    parser.add_argument("--skip-missing", action="store_true",
                        help="exit 77 (skipped) when the opponent or the referee is not installed")
    args = parser.parse_args(argv)

    args.engine = os.path.abspath(args.engine)
    args.referee = args.referee or find_program("stockfish")
    args.time_control = TimeControl(args.tc)
    if args.opponent == "tarnsel":
        protocol, opponent_argv = args.engine_protocol, [args.engine]
    else:
        protocol, opponent_argv = opponent_command(args.opponent)
    args.opponent_options = []
    args.opponent_label = args.opponent
    args.engine_cpus = parse_cpu_sets(args.engine_cpus) if args.engine_cpus else None
    args.opponent_cpus = parse_cpu_sets(args.opponent_cpus) if args.opponent_cpus else None
    for name, sets in (("--engine-cpus", args.engine_cpus), ("--opponent-cpus", args.opponent_cpus)):
        if sets and len(sets) > 1 and len(sets) < args.concurrency:
            parser.error(f"{name} names {len(sets)} processor sets for {args.concurrency} games at a time")
    args.opponent_settings = parse_pairs(parser, "--opponent-setting", "KEY", args.opponent_setting)
    if args.opponent == "tarnsel":
        shown = " ".join(f"{k}={v}" for k, v in args.opponent_settings)
        args.opponent_label = f"Tarnsel {shown}".strip() if shown else "Tarnsel (opponent)"
    if args.elo is not None:
        if args.opponent != "stockfish":
            parser.error("--elo needs --opponent stockfish")
        args.opponent_options += [("UCI_LimitStrength", "true"), ("UCI_Elo", str(args.elo))]
        args.opponent_label = f"stockfish-{args.elo}"
    args.engine_settings = parse_pairs(parser, "--setting", "KEY", args.setting)
    args.opponent_options += parse_pairs(parser, "--option", "NAME", args.option)
    if args.opponent_options and protocol != "uci":
        parser.error("--elo and --option are for UCI opponents")
    if protocol == "uci" and not any(name == "Hash" for name, _ in args.opponent_options):
        args.opponent_options.append(("Hash", str(args.hash)))
    cpus = parse_cpus(args.cpus) if args.cpus else None
    if cpus is not None and len(cpus) < args.concurrency:
        parser.error(f"--cpus names {len(cpus)} processors for {args.concurrency} games at a time")
    opponent_program = opponent_argv[0]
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
    if args.openings_file:
        lines = read_openings(args.openings_file, args.opening_plies)
        if not lines:
            print(f"no opening of {args.opening_plies} half-moves in {args.openings_file}")
            return 2
        openings = pick_evenly(lines, (args.games + 1) // 2)
    games = [Game(args, i + 1, tarnsel_white=(i % 2 == 0), opening=openings[(i // 2) % len(openings)])
             for i in range(args.games)]
    pending = list(games)
    lock = threading.Lock()
    finished = []

    def worker(slot):
        while True:
            with lock:
                if not pending:
                    return
                game = pending.pop(0)
            try:
                game.play(cpus[slot] if cpus else None, slot)
            except Exception as error:  # a fault of this tool must not pass as a quiet run
                game.failure = Failure("match tool", f"{type(error).__name__}: {error}")
                game.reason = str(game.failure)
            with lock:
                finished.append(game)
                white, black = game.names()
                note = ""
                if game.failure:
                    whose = "OPPONENT FAULT" if game.failure.culprit == args.opponent_label else "FAILURE"
                    note = f"  {whose}: {game.failure}"
                print(f"Game {game.round}: {white} - {black} {game.result} ({game.reason}), "
                      f"{len(game.moves)} plies{note}", flush=True)
                if args.pgn:  # the games so far, so that a long match stopped early keeps them
                    write_pgn(args.pgn, sorted(finished, key=lambda g: g.round))

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    if args.pgn:
        write_pgn(args.pgn, games)
    if args.log_dir:
        os.makedirs(args.log_dir, exist_ok=True)
        for game in games:
            with open(os.path.join(args.log_dir, f"game{game.round}.log"), "w") as out:
                out.write("\n".join(game.log) + "\n")

    wins = sum(1 for g in games if g.tarnsel_points() == 1.0)
    losses = sum(1 for g in games if g.tarnsel_points() == 0.0)
    draws = sum(1 for g in games if g.tarnsel_points() == 0.5)
    # The opponent's own faults end its games but are not Tarnsel's.
    opponent_faults = [g for g in games if g.failure is not None and g.failure.culprit == args.opponent_label]
    failures = [g for g in games if g.failure is not None and g.failure.culprit != args.opponent_label]
    played = wins + losses + draws
    points = wins + 0.5 * draws
    print(f"Score of Tarnsel vs {args.opponent_label}: {wins} - {losses} - {draws} "
          f"[{points / played if played else 0:.3f}] {played}")
    if played:
        print(format_elo(wins, losses, draws))
    if played and args.elo is not None:
        print(format_rating(args.elo, wins, losses, draws))
    if opponent_faults:
        print(f"{len(opponent_faults)} game(s) ended by a fault of the opponent {args.opponent_label} (not "
              f"counted as failures):")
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
