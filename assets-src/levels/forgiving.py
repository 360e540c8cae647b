#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Finds the most forgiving last shot of a level: the earlier shots (and thrower settings) kept
as given, the last one played over a grid (every degree, every 0.1 of power), and the cell whose
5 x 5 neighbourhood (angle -2..+2 degrees, power -0.2..+0.2) wins most is printed with that
share, the aim tolerance `noctelle-lab measure` holds against 0.4.

With --vary K the K-th of the given shots (1 for the first) is the one played over the grid,
the shots before and after it kept as given: the share is then the tolerance `measure` gives
that shot of the sequence. --tune does that for each shot in turn, in a window of 12 degrees
and 1 of power around it, until a round changes nothing, and prints the sequence (a
solutions.txt line) with the tolerance of each shot.

Usage: forgiving.py LEVEL [--shot A,P]... [--thrower I,A,P]... [--vary K] [--angles A0:A1]
                    [--powers P0:P1]
       forgiving.py LEVEL --shot A,P... [--thrower I,A,P]... --tune
"""
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import solve  # noqa: E402


def _play(args):
    level, shots, throwers = args
    try:
        r = solve.lab_play(level, shots, throwers, max_seconds=60)
        return r["won"], r.get("shotsUsed", 0)
    except Exception:  # a run that failed wins nothing
        return False, 0


def sweep(pool, level, before, after, throwers, angles, powers):
    """The shot between `before` and `after` played at every (angle, power) of the grid: the
    cells that win, best first, as (share of their 5 x 5 neighbourhood that wins, angle,
    power). Near the grid's edge the cells outside it count as misses, so a share there is
    never more than `measure` would find."""
    jobs = [(level, before + [(a, p)] + after, throwers) for a in angles for p in powers]
    res = pool.map(_play, jobs, chunksize=4)
    cells = [(a, p) for a in angles for p in powers]
    won = {c: r[0] for c, r in zip(cells, res)}
    # A drag longer than full power throws at full power: above 5 the grid repeats its top row.
    top = len(powers) - 1 if powers[-1] >= 5.0 else len(powers)
    best = []
    for ai, a in enumerate(angles):
        for pi, p in enumerate(powers):
            if not won[(a, p)]:
                continue
            n = sum(won.get((angles[ai + da], powers[min(pi + dp, top)]), False)
                    for da in range(-2, 3) for dp in range(-2, 3)
                    if 0 <= ai + da < len(angles) and 0 <= pi + dp and min(pi + dp, top) < len(powers))
            best.append((n / 25.0, a, p))
    best.sort(reverse=True)
    return best, sum(won.values()), len(won)


def window(a, p, da=12, dp=1.0):
    angles = list(range(max(0, int(round(a)) - da), min(90, int(round(a)) + da) + 1))
    lo, hi = max(1.0, round(p - dp, 1)), min(5.0, round(p + dp, 1))
    powers = [round(lo + 0.1 * k, 1) for k in range(int(round((hi - lo) / 0.1)) + 1)]
    return angles, powers


def tune(pool, level, shots, throwers, rounds=3):
    """Each shot in turn moved to the most forgiving cell of a window around it (12 degrees,
    1 of power), the others kept, until a round changes nothing: a sequence whose every shot
    forgives. Ties keep the cell nearest to where the shot was."""
    shots = [(float(a), float(p)) for a, p in shots]
    shares = [0.0] * len(shots)
    for _ in range(rounds):
        changed = False
        for k in range(len(shots)):
            a0, p0 = shots[k]
            angles, powers = window(a0, p0)
            best, _, _ = sweep(pool, level, shots[:k], shots[k + 1:], throwers, angles, powers)
            if not best:
                continue
            top = best[0][0]
            share, a, p = min((c for c in best if c[0] == top),
                              key=lambda c: abs(c[1] - a0) + 10 * abs(c[2] - p0))
            if share > shares[k] + 1e-9 or (a, p) == (a0, p0):
                changed |= (a, p) != (a0, p0)
                shots[k], shares[k] = (a, p), share
        if not changed:
            break
    return shots, shares


def main(argv):
    level, shots, throwers = argv[0], [], []
    a0, a1, p0, p1 = 0, 90, 1.0, 5.0
    vary = None
    tuning = False
    i = 1
    while i < len(argv):
        k = argv[i]
        if k == "--tune":
            tuning = True
            i += 1
            continue
        v = argv[i + 1]
        if k == "--shot":
            shots.append(tuple(float(x) for x in v.split(",")))
        elif k == "--thrower":
            t = v.split(",")
            throwers.append((int(t[0]), float(t[1]), float(t[2])))
        elif k == "--angles":
            a0, a1 = (int(x) for x in v.split(":"))
        elif k == "--powers":
            p0, p1 = (float(x) for x in v.split(":"))
        elif k == "--vary":
            vary = int(v)
        i += 2
    with Pool(int(os.environ.get("JOBS", os.cpu_count() or 4))) as pool:
        if tuning:
            shots, shares = tune(pool, level, shots, throwers)
            args = "".join(" --thrower %d,%g,%g" % t for t in throwers)
            args += "".join(" --shot %g,%g" % s for s in shots)
            print("%s%s   # tolerance %s" % (level, args, " ".join("%.2f" % x for x in shares)))
            return
        if vary is None:
            before, after = shots, []
        elif 1 <= vary <= len(shots):
            before, after = shots[:vary - 1], shots[vary:]
        else:
            sys.exit("forgiving.py: --vary %d: there are %d shots" % (vary, len(shots)))
        angles = list(range(a0, a1 + 1))
        powers = [round(p0 + 0.1 * k, 1) for k in range(int(round((p1 - p0) / 0.1)) + 1)]
        best, wins, tries = sweep(pool, level, before, after, throwers, angles, powers)
    which = "last shots" if vary is None else "tries of shot %d" % vary
    print("%s: %d of %d %s win" % (level, wins, tries, which))
    for share, a, p in best[:8]:
        print("  --shot %g,%g  tolerance %.2f" % (a, p, share))


if __name__ == "__main__":
    main(sys.argv[1:])
