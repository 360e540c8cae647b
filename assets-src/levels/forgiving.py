#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Finds the most forgiving last shot of a level: the earlier shots (and thrower settings) kept
as given, the last one played over a grid (every degree, every 0.1 of power), and the cell whose
5 x 5 neighbourhood (angle -2..+2 degrees, power -0.2..+0.2) wins most is printed with that
share, the aim tolerance `noctelle-lab measure` holds against 0.4.

Usage: forgiving.py LEVEL [--shot A,P]... [--thrower I,A,P]... [--angles A0:A1] [--powers P0:P1]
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


def main(argv):
    level, shots, throwers = argv[0], [], []
    a0, a1, p0, p1 = 0, 90, 1.0, 5.0
    i = 1
    while i < len(argv):
        k, v = argv[i], argv[i + 1]
        if k == "--shot":
            shots.append(tuple(float(x) for x in v.split(",")))
        elif k == "--thrower":
            t = v.split(",")
            throwers.append((int(t[0]), float(t[1]), float(t[2])))
        elif k == "--angles":
            a0, a1 = (int(x) for x in v.split(":"))
        elif k == "--powers":
            p0, p1 = (float(x) for x in v.split(":"))
        i += 2
    angles = list(range(a0, a1 + 1))
    powers = [round(p0 + 0.1 * k, 1) for k in range(int(round((p1 - p0) / 0.1)) + 1)]
    jobs = [(level, shots + [(a, p)], throwers) for a in angles for p in powers]
    with Pool(int(os.environ.get("JOBS", os.cpu_count() or 4))) as pool:
        res = pool.map(_play, jobs, chunksize=4)
    won = {(a, p): r[0] for (a, p), r in zip([(a, p) for a in angles for p in powers], res)}
    best = []
    for ai, a in enumerate(angles):
        for pi, p in enumerate(powers):
            if not won[(a, p)]:
                continue
            n = sum(won.get((angles[ai + da], powers[pi + dp]), False)
                    for da in range(-2, 3) for dp in range(-2, 3)
                    if 0 <= ai + da < len(angles) and 0 <= pi + dp < len(powers))
            best.append((n / 25.0, a, p))
    best.sort(reverse=True)
    print("%s: %d of %d last shots win" % (level, sum(won.values()), len(won)))
    for share, a, p in best[:8]:
        print("  --shot %g,%g  tolerance %.2f" % (a, p, share))


if __name__ == "__main__":
    main(sys.argv[1:])
