#!/bin/bash
# Plays a short match through the real xboard program under a virtual X
# display: Tarnsel against Fairy-Max (or another xboard engine), as a user
# of the GUI would run it. Prints xboard's final score line, keeps the PGN,
# xboard's protocol log and a screenshot in the output folder, and exits
# non-zero when xboard reports a failure or no match result.
#
#   tools/xboard_check.sh ENGINE [OUTPUT_DIR] [GAMES] [MINUTES] [OPPONENT]
#
# Environment: INC=0.2 (say) adds that many seconds per move to the clock
# (xboard's -inc); PONDER=1 lets both engines think on the opponent's time
# (xboard's -ponder) and then counts Tarnsel's ponder hits and misses in the
# log; ENGINE_CPU and OPPONENT_CPU bind each engine to a processor of its own.
# ENGINE_PROTOCOL=uci runs Tarnsel in UCI behind Debian's polyglot adapter
# (polyglot speaks xboard to xboard and UCI to the engine); its log is kept as
# polyglot.log, and its complaints and any line of ours that is not UCI fail
# the check. EMPTY_FOLDER=1 starts Tarnsel in an empty working folder (as a
# user who has just registered an installed engine would) instead of one with
# a Tarnsel.ini. FIRST_OPTIONS="OwnBook=0" has xboard set Tarnsel's engine
# options at start-up (xboard's -firstOptions). POSITION="FEN" starts from
# that position (sent with setboard). ANALYZE=SECONDS runs no games: xboard
# analyses the position with Tarnsel for that long, a screenshot of the board
# and the engine output is taken at the end, and Tarnsel's last thinking line
# is printed; the check fails when there is none. XVFB_DISPLAY=:91 (say) picks
# the virtual display instead of a random one. BOOKS=DIR gives Tarnsel the
# books of DIR (Tarnsel.book and TSstyle.book, as the build puts them in run/).
#
# Every run fails when Tarnsel says "Error" or "Illegal move", or when an
# xboard protocol-2 feature it announced is rejected or is still unanswered
# when xboard starts its first game ("new").
#
# Needs xboard, xvfb and imagemagick (apt-get install -y xboard xvfb imagemagick).
set -u
engine=$(readlink -f "${1:?usage: $0 ENGINE [OUTPUT_DIR] [GAMES] [MINUTES] [OPPONENT]}")
out=$(mkdir -p "${2:-xboard_check}" && readlink -f "${2:-xboard_check}")
games=${3:-2}
minutes=${4:-1}
opponent=${5:-/usr/games/fairymax}
xboard=$(command -v xboard || echo /usr/games/xboard)
for program in "$xboard" Xvfb; do
    command -v "$program" >/dev/null || { echo "not installed: $program"; exit 77; }
done

ponder_flag=-xponder
[ "${PONDER:-0}" = 1 ] && ponder_flag=-ponder
mkdir -p "$out/engine" "$out/opponent" "$out/home"
first=$engine
if [ "${ENGINE_PROTOCOL:-xboard}" = uci ]; then
    polyglot=$(command -v polyglot || echo /usr/games/polyglot)
    [ -x "$polyglot" ] || { echo "not installed: polyglot"; exit 77; }
    rm -f "$out/polyglot.log"
    printf '[PolyGlot]\nEngineCommand = %s\nEngineDir = %s\nLog = true\nLogFile = %s\n[Engine]\nHash = 16\n' \
        "$engine" "$out/engine" "$out/polyglot.log" > "$out/polyglot.ini"
    first="$polyglot $out/polyglot.ini"
fi
second=$opponent
if [ -n "${ENGINE_CPU:-}" ]; then first="taskset -c $ENGINE_CPU $first"; fi
if [ -n "${OPPONENT_CPU:-}" ]; then second="taskset -c $OPPONENT_CPU $opponent"; fi

rm -f "$out/games.pgn" "$out/debug.txt"
# Tarnsel runs in its own folder with a configuration file of its own.
if [ "${EMPTY_FOLDER:-0}" = 1 ]; then
    rm -rf "$out/engine" && mkdir -p "$out/engine"
else
    printf 'BookLearn         FALSE\nHash              16\n' > "$out/engine/Tarnsel.ini"
fi

if [ -n "${BOOKS:-}" ]; then
    cp "$BOOKS/Tarnsel.book" "$BOOKS/TSstyle.book" "$out/engine/" || exit 1
fi
start_options=()
if [ -n "${POSITION:-}" ]; then
    printf '%s\n' "$POSITION" > "$out/start.fen"
    start_options+=(-lpf "$out/start.fen")
fi
[ -n "${FIRST_OPTIONS:-}" ] && start_options+=(-firstOptions "$FIRST_OPTIONS")

# A display no other X server holds (its lock file is there while it runs).
display=${XVFB_DISPLAY:-}
for _ in $(seq 50); do
    [ -n "$display" ] && break
    n=$((90 + RANDOM % 400))
    [ -e "/tmp/.X$n-lock" ] || display=:$n
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null' EXIT
# Up when its socket is there (a busy machine may take more than a second).
for _ in $(seq 50); do
    [ -S "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.2
done

# MINUTES may be xboard's minutes:seconds ("0:06") for short games, taken without a picture.
if [ -n "${ANALYZE:-}" ]; then
    DISPLAY=$display HOME="$out/home" "$xboard" -fcp "$first" -fd "$out/engine" "${start_options[@]}" \
        -mode Analysis -engineOutputUp true -saveSettingsOnExit false \
        -debug -nameOfDebugFile "$out/debug.txt" >"$out/xboard.out" 2>&1 &
    xboard_pid=$!
    sleep "$ANALYZE"
    command -v import >/dev/null && DISPLAY=$display import -window root "$out/analysis.png" 2>/dev/null
    kill "$xboard_pid" 2>/dev/null
    wait "$xboard_pid"
    limit=
elif [[ "$minutes" == *:* ]]; then
    limit=$((games * 120 + 60))
    picture_after=
else
    limit=$((games * minutes * 150 + 60))
    picture_after=$((minutes * 60))
fi
if [ -n "$limit" ]; then
    DISPLAY=$display HOME="$out/home" timeout -k 10 "$limit" "$xboard" \
        -fcp "$first" -fd "$out/engine" -scp "$second" -sd "$out/opponent" "${start_options[@]}" \
        -tc "$minutes" -inc "${INC:-0}" -mg "$games" -xexit "$ponder_flag" -saveSettingsOnExit false \
        -pgnExtendedInfo true -sgf "$out/games.pgn" -debug -nameOfDebugFile "$out/debug.txt" >"$out/xboard.out" 2>&1 &
    xboard_pid=$!
    # A picture of the board half way through the first game.
    if [ -n "$picture_after" ]; then
        sleep "$picture_after"
        command -v import >/dev/null && DISPLAY=$display import -window root "$out/board.png" 2>/dev/null
    fi
    wait "$xboard_pid"
    status=$?

    grep -v -e '^ALSA lib' -e 'aplay:' "$out/xboard.out"
    if [ $status -ne 0 ] || ! grep -q "final score" "$out/xboard.out"; then
        echo "xboard check FAILED (exit status $status); see $out/debug.txt"
        exit 1
    fi
fi

# What xboard logged of our side: "N <first : line" read, "N >first : line" sent.
if grep -E '<first : (Error|Illegal move|tellusererror)' "$out/debug.txt"; then
    echo "xboard check FAILED: Tarnsel reported an error to xboard"
    exit 1
fi
if [ "${ENGINE_PROTOCOL:-xboard}" = xboard ] && grep -q '>first : protover 2\|^protover 2' "$out/debug.txt"; then
    # Each announced feature is answered before the first "new" (features are
    # sent one per word, options one per line).
    announced=$(sed -n '/>first : new/q;p' "$out/debug.txt" | grep '<first : feature ' |
        sed -e 's/^.*<first : feature //' -e 's/option="[^"]*"/option=x/g' | grep -o '[a-z]*=' | grep -c -v '^done=$')
    accepted=$(sed -n '/>first : new/q;p' "$out/debug.txt" | grep -c -E '>first : accepted [a-z]+$' )
    accepted_done=$(sed -n '/>first : new/q;p' "$out/debug.txt" | grep -c '>first : accepted done$')
    rejected=$(grep -c '>first : rejected' "$out/debug.txt")
    echo "features: $announced announced, $((accepted - accepted_done)) accepted before the first game, $rejected rejected"
    if [ "$rejected" -ne 0 ] || [ $((accepted - accepted_done)) -ne "$announced" ]; then
        echo "xboard check FAILED: a feature was rejected or not answered before the first game"
        exit 1
    fi
fi
if [ -n "${ANALYZE:-}" ]; then
    last=$(grep -E '<first : +[0-9]+ +-?[0-9]+ +[0-9]+ +[0-9]+ ' "$out/debug.txt" | tail -1 | sed 's/^.*<first : //')
    if [ -z "$last" ]; then
        echo "xboard check FAILED: no thinking line in the analysis; see $out/debug.txt"
        exit 1
    fi
    echo "last thinking line: $last"
    echo "xboard check passed: analysis in $out/analysis.png"
    exit 0
fi
if [ "${ENGINE_PROTOCOL:-xboard}" = uci ]; then
    # After "uci" every line of ours must be UCI; polyglot notes what it cannot use.
    strange=$(sed -n '/Engine->Adapter: id name/,$p' "$out/polyglot.log" | grep 'Engine->Adapter: ' |
        grep -v -E 'Engine->Adapter: (id|option|uciok|readyok|bestmove|info|EOF)( |$)')
    complaints=$(grep -i -E 'POLYGLOT.*(error|illegal|unknown|not legal|ignor|unexpected|bad )' "$out/polyglot.log")
    pondering=$(grep -c -E 'Adapter->Engine: go( .*)? ponder( |$)' "$out/polyglot.log")
    hits=$(grep -c 'Adapter->Engine: ponderhit' "$out/polyglot.log")
    echo "polyglot: $pondering ponder searches, $hits ponder hits"
    if [ -n "$strange$complaints" ]; then
        printf '%s\n' "$strange" "$complaints" | head -20
        echo "xboard check FAILED: polyglot complained or saw lines that are not UCI"
        exit 1
    fi
    if [ "${PONDER:-0}" = 1 ] && [ "$pondering" -eq 0 ]; then
        echo "xboard check FAILED: the engine never pondered"
        exit 1
    fi
elif [ "${PONDER:-0}" = 1 ]; then
    # What the engine told xboard while pondering (xboard logs it as "N <first" lines).
    hits=$(grep -c '<first : Continue pondering' "$out/debug.txt")
    misses=$(grep -c '<first : Abort pondering' "$out/debug.txt")
    rounds=$(grep -c '<first : Pondering \.\.\.' "$out/debug.txt")
    echo "pondering: $rounds rounds, $hits hits, $misses misses"
    if [ "$rounds" -eq 0 ]; then
        echo "xboard check FAILED: the engine never pondered"
        exit 1
    fi
fi
echo "xboard check passed: games in $out/games.pgn"
