#!/usr/bin/env python3
"""One rating from matches against opponents of known ratings.

Reads the output of tools/match.py runs against Stockfish at several UCI_Elo
levels (the lines "Score of Tarnsel vs stockfish-1900: W - L - D ...") and
fits the rating R for which the expected scores 1 / (1 + 10^((Ro - R) / 400))
add up to the points scored (maximum likelihood, draws counted as half a
point). The 95% interval is R +/- 1.96 standard errors from the binomial
information of the games, which is on the wide side when there are draws.

    tools/rating_fit.py r-1700.out r-1900.out r-2100.out
"""

import math
import re
import sys

SCORE = re.compile(r"Score of Tarnsel vs \S+?-(\d+): (\d+) - (\d+) - (\d+)")


def expected(rating, opponent):
    return 1.0 / (1.0 + 10.0 ** ((opponent - rating) / 400.0))


def fit(levels):
    """levels: (opponent rating, wins, losses, draws). Returns (rating, standard error)."""
    games = sum(w + l + d for _, w, l, d in levels)
    points = sum(w + 0.5 * d for _, w, l, d in levels)
    if games == 0 or points == 0 or points == games:
        return None, None
    rating = sum(o * (w + l + d) for o, w, l, d in levels) / games
    scale = math.log(10) / 400.0
    for _ in range(100):
        score = sum(expected(rating, o) * (w + l + d) for o, w, l, d in levels)
        slope = sum(scale * expected(rating, o) * (1 - expected(rating, o)) * (w + l + d)
                    for o, w, l, d in levels)
        step = (points - score) / slope
        rating += step
        if abs(step) < 1e-6:
            break
    information = sum(scale ** 2 * expected(rating, o) * (1 - expected(rating, o)) * (w + l + d)
                      for o, w, l, d in levels)
    return rating, 1.0 / math.sqrt(information)


def main(paths):
    levels = []
    for path in paths:
        with open(path) as f:
            for line in f:
                m = SCORE.search(line)
                if m:
                    levels.append(tuple(int(x) for x in m.groups()))
    if not levels:
        print("no score lines found")
        return 2
    for o, w, l, d in levels:
        print(f"vs {o}: +{w} -{l} ={d}")
    rating, error = fit(levels)
    if rating is None:
        print("every game won or every game lost: no finite rating")
        return 1
    print(f"Rating on the UCI_Elo scale: {rating:.0f} "
          f"(95% interval {rating - 1.96 * error:.0f} .. {rating + 1.96 * error:.0f}), "
          f"{sum(w + l + d for _, w, l, d in levels)} games")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
