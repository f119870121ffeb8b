#!/usr/bin/env bash
# Perft speed of Tarnsel beside Sjeng's, in the same run, from the initial
# position: prints both rates in leaves per second and their ratio.
#   tools/perft_bench.sh [engine binary] [depth]
# Defaults: build/tarnsel and depth 6. Each engine runs in a temporary folder
# (Tarnsel writes its Tarnsel.ini there).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
engine="$(realpath "${1:-$root/build/tarnsel}")"
depth="${2:-6}"
sjeng=/usr/games/sjeng

[ -x "$engine" ] || { echo "no engine at $engine (build it first)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Tarnsel prints "Total nodes: N<tab>time: S" (seconds).
mkdir "$work/tarnsel"
tarnsel_line="$(cd "$work/tarnsel" && printf 'perft %s\nquit\n' "$depth" | "$engine" | grep '^Total nodes:' || true)"
[ -n "$tarnsel_line" ] || { echo "Tarnsel printed no perft result"; exit 1; }
tarnsel_nodes="$(echo "$tarnsel_line" | awk '{print $3}')"
tarnsel_time="$(echo "$tarnsel_line" | awk '{print $5}')"
printf 'Tarnsel: perft %s = %s leaves in %s s\n' "$depth" "$tarnsel_nodes" "$tarnsel_time"

if [ ! -x "$sjeng" ]; then
    echo "Sjeng not installed ($sjeng): no comparison"
    awk -v n="$tarnsel_nodes" -v t="$tarnsel_time" 'BEGIN { printf "Tarnsel: %.0f leaves/s\n", n / (t > 0 ? t : 0.01) }'
    exit 0
fi

# Sjeng prints "Raw nodes for depth D: N" and "Time : S".
mkdir "$work/sjeng"
sjeng_out="$(cd "$work/sjeng" && printf 'xboard\nperft %s\nquit\n' "$depth" | "$sjeng" 2>&1 || true)"
sjeng_nodes="$(echo "$sjeng_out" | sed -n 's/^Raw nodes for depth [0-9]*: *\([0-9]*\).*/\1/p' | tail -1)"
sjeng_time="$(echo "$sjeng_out" | sed -n 's/^Time : *\([0-9.]*\).*/\1/p' | tail -1)"
[ -n "$sjeng_nodes" ] && [ -n "$sjeng_time" ] || { echo "could not read Sjeng's perft output"; exit 1; }
printf 'Sjeng:   perft %s = %s leaves in %s s\n' "$depth" "$sjeng_nodes" "$sjeng_time"
[ "$sjeng_nodes" = "$tarnsel_nodes" ] || echo "WARNING: the leaf counts differ"

awk -v tn="$tarnsel_nodes" -v tt="$tarnsel_time" -v sn="$sjeng_nodes" -v st="$sjeng_time" 'BEGIN {
    tr = tn / (tt > 0 ? tt : 0.01); sr = sn / (st > 0 ? st : 0.01);
    printf "Tarnsel: %.0f leaves/s\nSjeng:   %.0f leaves/s\nratio Tarnsel/Sjeng: %.2f\n", tr, sr, tr / sr
}'
