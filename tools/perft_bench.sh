#!/usr/bin/env bash
# Perft speed of Tarnsel beside Sjeng's, in the same run, from the initial
# position: prints both rates in leaves per second and their ratio.
#   tools/perft_bench.sh [engine binary] [depth] [runs]
# Defaults: build/tarnsel, depth 6, 3 runs. The engines take turns on the same
# processor (pinned with taskset when it is there), and the best run of each
# counts: the machines are shared and noisy. Each engine runs in a temporary
# folder (Tarnsel writes its Tarnsel.ini there).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
engine="$(realpath "${1:-$root/build/tarnsel}")"
depth="${2:-6}"
runs="${3:-3}"
sjeng=/usr/games/sjeng

[ -x "$engine" ] || { echo "no engine at $engine (build it first)"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

pin=()
if command -v taskset >/dev/null 2>&1; then
    pin=(taskset -c "$(($(nproc) - 1))")
fi

run_tarnsel() {
    # Tarnsel prints "Total nodes: N<tab>time: S" (seconds). Its input stays
    # open until then: a word (or the end of input) during "perft" ends the count.
    rm -rf "$work/tarnsel" && mkdir "$work/tarnsel"
    (
        cd "$work/tarnsel" || exit
        coproc TARNSEL { "${pin[@]}" "$engine"; }
        printf 'perft %s\n' "$depth" >&"${TARNSEL[1]}"
        while IFS= read -r line <&"${TARNSEL[0]}"; do
            case $line in "Total nodes:"*) echo "$line"; break ;; esac
        done
        printf 'quit\n' >&"${TARNSEL[1]}" 2>/dev/null
        wait "$TARNSEL_PID"
    ) | awk '{print $3, $5}'
}

run_sjeng() {
    # Sjeng prints "Raw nodes for depth D: N" and "Time : S".
    rm -rf "$work/sjeng" && mkdir "$work/sjeng"
    (cd "$work/sjeng" && printf 'xboard\nperft %s\nquit\n' "$depth" | "${pin[@]}" "$sjeng" 2>&1 || true) |
        awk '/^Raw nodes for depth/ {n = $NF} /^Time :/ {t = $3} END {if (n != "" && t != "") print n, t}'
}

have_sjeng=1
[ -x "$sjeng" ] || { have_sjeng=0; echo "Sjeng not installed ($sjeng): no comparison"; }

results="$work/results"
: > "$results"
for ((i = 1; i <= runs; i++)); do
    t="$(run_tarnsel)"
    [ -n "$t" ] || { echo "Tarnsel printed no perft result"; exit 1; }
    echo "tarnsel $t" >> "$results"
    echo "run $i: Tarnsel perft $depth = ${t% *} leaves in ${t#* } s"
    if [ "$have_sjeng" = 1 ]; then
        s="$(run_sjeng)"
        [ -n "$s" ] || { echo "could not read Sjeng's perft output"; exit 1; }
        echo "sjeng $s" >> "$results"
        echo "run $i: Sjeng   perft $depth = ${s% *} leaves in ${s#* } s"
    fi
done

awk '
    { rate = $2 / ($3 > 0 ? $3 : 0.01); if (rate > best[$1]) best[$1] = rate; count[$1] = $2 }
    END {
        printf "Tarnsel: %.0f leaves/s (best of runs)\n", best["tarnsel"]
        if ("sjeng" in best) {
            printf "Sjeng:   %.0f leaves/s (best of runs)\n", best["sjeng"]
            printf "ratio Tarnsel/Sjeng: %.2f\n", best["tarnsel"] / best["sjeng"]
            if (count["sjeng"] != count["tarnsel"]) print "WARNING: the leaf counts differ"
        }
    }' "$results"
