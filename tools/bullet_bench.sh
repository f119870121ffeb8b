#!/bin/bash
# Bullet reliability: Tarnsel against Sjeng (or Phalanx) over pipes at two
# bullet controls, 2 seconds sudden death and 1 second + 0.1 per move, with
# every move refereed by Stockfish (tools/match.py). Strict clocks: a move
# that leaves the clock below zero is a loss on time (no grace). Prints, for
# each control, the score and Tarnsel's losses on time beside the opponent's;
# exits 1 when Tarnsel lost on time or committed any other fault.
#
#   tools/bullet_bench.sh [ENGINE] [GAMES] [OPPONENT] [CONCURRENCY] [CPUS]
#
# Defaults: build/tarnsel, 100 games per control, sjeng, 4 games at a time,
# no processor binding (CPUS such as 8-11 gives each running game one
# processor, shared by its two engines and the referee).
set -u
here=$(cd "$(dirname "$0")" && pwd)
engine=$(readlink -f "${1:-$here/../build/tarnsel}")
games=${2:-100}
opponent=${3:-sjeng}
concurrency=${4:-4}
cpus=${5:-}
out=$(mktemp -d /tmp/tarnsel_bullet_XXXXXX)

status=0
for tc in "0 0:02 0" "0 0:01 0.1"; do
    name=$(echo "$tc" | tr ' :.' '___')
    args=(--engine "$engine" --opponent "$opponent" --games "$games" --concurrency "$concurrency"
          --tc "$tc" --grace 0 --pgn "$out/$name.pgn")
    [ -n "$cpus" ] && args+=(--cpus "$cpus")
    echo "== level $tc against $opponent: $games games, $concurrency at a time"
    start=$(date +%s)
    python3 "$here/match.py" "${args[@]}" >"$out/$name.log" 2>&1
    code=$?
    [ $code -eq 0 ] || status=1
    grep -E '^(Score of|Elo difference)' "$out/$name.log"
    tarnsel_flags=$(grep -c 'FAILURE: Tarnsel: lost on time' "$out/$name.log")
    opponent_flags=$(grep -c "OPPONENT FAULT: $opponent: lost on time" "$out/$name.log")
    other=$(grep -E 'FAILURE: ' "$out/$name.log" | grep -vc 'lost on time')
    opponent_other=$(grep -E 'OPPONENT FAULT: ' "$out/$name.log" | grep -vc 'lost on time')
    echo "losses on time: Tarnsel $tarnsel_flags, $opponent $opponent_flags;" \
         "other faults: Tarnsel $other, $opponent $opponent_other;" \
         "$(( $(date +%s) - start )) s; log $out/$name.log"
done
exit $status
