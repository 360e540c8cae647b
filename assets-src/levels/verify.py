#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Plays every line of a solutions file with the lab's play command and says which win.
With --repair, a line that no longer wins is searched again around its shots (each shot moved by
a few degrees and a little power, one at a time, the later shots kept) until it wins.
Usage: verify.py [--repair] [--times] [FILE]   (default: solutions.txt)"""
import math
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import solutions  # noqa: E402
import solve  # noqa: E402


def lab(args):
    level, shots, throwers = args
    r = solve.lab_play(level, shots, throwers, max_seconds=60)
    return r["won"], r["shotsUsed"], r["score"], r["seconds"]


def repair(pool, level, shots, throwers):
    for i in range(len(shots)):
        a0, p0 = shots[i]
        cands = []
        for da in (0, -1, 1, -2, 2, -3, 3, -5, 5):
            for dp in (0, -0.05, 0.05, -0.1, 0.1, -0.2, 0.2):
                if (da, dp) != (0, 0) and 0 <= a0 + da <= 90 and 1 <= p0 + dp <= 5:
                    cands.append(shots[:i] + [(a0 + da, round(p0 + dp, 2))] + shots[i + 1:])
        res = pool.map(lab, [(level, c, throwers) for c in cands])
        wins = [(r[1], -r[2], k) for k, r in enumerate(res) if r[0]]
        if wins:
            return cands[min(wins)[2]]
    return None


def reference_time(apples, seconds):
    """The level's ReferenceTime: the winning play, 8 s of aiming per apple, 10 s to spare."""
    return int(math.ceil((seconds + 8 * apples + 10) / 5.0) * 5)


def main():
    args = sys.argv[1:]
    fix = "--repair" in args
    times = "--times" in args
    args = [a for a in args if a not in ("--repair", "--times")]
    path = args[0] if args else solutions.FILE
    lines = [l.rstrip("\n") for l in open(path)]
    out = []
    with Pool(6) as pool:
        for line in lines:
            words = line.split("#", 1)[0].split()
            if not words:
                out.append(line)
                continue
            level = words[0]
            shots, throwers, pan = solutions.parse_words(words)
            won, used, score, seconds = lab((level, shots, throwers))
            if not won and fix:
                better = repair(pool, level, shots, throwers)
                if better:
                    shots = better
                    won, used, score, seconds = lab((level, shots, throwers))
            print("%-12s %-8s %d apple(s) %5.1f s%s" % (
                level, "won" if won else "NOT WON", used, seconds,
                "   ReferenceTime %d" % reference_time(used, seconds) if times else ""), flush=True)
            out.append(solutions.format_line(level, shots, throwers, pan, (won, 0, used, score)))
    if fix:
        open(path, "w").write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
