#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Finds a winning sequence of shots for levels by playing them headless over a grid of angles
and powers, one shot at a time: each round keeps the shot that destroys the most pests (ties:
the fewest apples, then the lower power), then refines it around the best point. Thrower
settings, when a level has editable throwers, are searched over their notches first.

Usage: solve.py LEVEL.xml...        prints one solution line per level (solutions.txt format)
       solve.py --all               every level of the pack
Options: --jobs N (parallel games, default 6), --coarse (skip the refining pass)
"""
import json
import os
import subprocess
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import headless  # noqa: E402
import solutions  # noqa: E402

ANGLES = list(range(0, 91, 5))
POWERS = [1.0 + 0.5 * i for i in range(9)]


LAB = None
_pests = {}


def pests(level):
    """Element indexes of the level's pests."""
    if level not in _pests:
        L = solutions.level_by_file(level)
        _pests[level] = {L.element_index(p) for p in L.items if not p.decor and p.e.type == 3}
    return _pests[level]


def lab_play(level, shots, throwers, max_seconds=30):
    args = [LAB or headless.find_binary("noctelle-lab"), "play", level, "--max-seconds", str(max_seconds)]
    for idx, ang, pw in throwers:
        args += ["--thrower", "%d,%g,%g" % (idx, ang, pw)]
    for a, p in shots:
        args += ["--shot", "%g,%g" % (a, p)]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    out = subprocess.run(args, capture_output=True, text=True, env=env).stdout
    line = [l for l in out.splitlines() if l.startswith("{")][-1]
    return json.loads(line)


_targets = {}


def switch_targets(level):
    """(element index, node x, node y, visible) of what the level's switches act on."""
    if level not in _targets:
        L = solutions.level_by_file(level)
        outs = {p.output for p in L.items if not p.decor and p.e.type == 9 and p.output != -1}
        _targets[level] = [(L.element_index(p), p.x + 112, p.y, p.visible) for p in L.items
                           if not p.decor and p.index in outs]
    return _targets[level]


def effects(level, lv):
    """How many switch targets have moved or been shown or hidden by the end of a run."""
    n = 0
    for idx, x, y, visible in switch_targets(level):
        e = headless.element(lv, idx)
        if e and (abs(e["x"] - x) > 10 or abs(e["y"] - y) > 10 or bool(e["GEVisible"]) != visible):
            n += 1
    return n


def outcome(args):
    level, shots, throwers, pan = args
    if switch_targets(level) and not throwers:
        lv = headless.play(level, shots, throwers, pan)
        dead = sum(1 for e in lv["elements"] if e["GEType"] == 3 and e["GEIsDestroyed"])
        return (bool(lv["LevelWon"]), dead + 0.5 * effects(level, lv), lv["ShotsUsed"], lv["Score"])
    if pan != (0, 0):
        lv = headless.play(level, shots, throwers, pan)
        dead = sum(1 for e in lv["elements"] if e["GEType"] == 3 and e["GEIsDestroyed"])
        return (bool(lv["LevelWon"]), dead, lv["ShotsUsed"], lv["Score"])
    r = lab_play(level, shots, throwers)
    dead = len(pests(level) & set(r["destroyed"]))
    return (bool(r["won"]), dead, r["shotsUsed"], r["score"])


def rank(result, shot):
    won, progress, used, score = result
    return (won, progress, -used, score, -shot[1])


def search(pool, level, prefix, throwers, pan, grid):
    cands = [prefix + [s] for s in grid]
    results = pool.map(outcome, [(level, c, throwers, pan) for c in cands])
    best = max(range(len(cands)), key=lambda i: rank(results[i], cands[i][-1]))
    return cands[best][-1], results[best]


def solve(pool, level, thrower_options, pan=(0, 0), coarse=False, apples=6):
    best_overall = None
    for throwers in thrower_options:
        shots = []
        result = None
        for _ in range(apples):
            grid = [(a, p) for a in ANGLES for p in POWERS]
            shot, result = search(pool, level, shots, throwers, pan, grid)
            if not coarse:
                a0, p0 = shot
                fine = [(a0 + da, round(p0 + dp, 2)) for da in (-4, -2, 0, 2, 4) for dp in (-0.3, -0.15, 0, 0.15, 0.3)
                        if 0 <= a0 + da <= 90 and 1 <= p0 + dp <= 5]
                shot, result = search(pool, level, shots, throwers, pan, fine)
            shots.append(shot)
            if result[0]:
                break
        if best_overall is None or rank(result, shots[-1]) > rank(best_overall[2], best_overall[1][-1]):
            best_overall = (throwers, shots, result)
        if result[0] and len(shots) == 1:
            break
    return best_overall


def main():
    args = sys.argv[1:]
    jobs = 6
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i:i + 2]
    coarse = "--coarse" in args
    args = [a for a in args if a != "--coarse"]
    if "--all" in args:
        import levels
        args = [f().file for f in levels.TUTORIAL] + [f().file for w in levels.WORLDS for f in w]
    with Pool(jobs) as pool:
        for level in args:
            opts = solutions.thrower_options(level)
            pan = solutions.pan_for(level)
            throwers, shots, result = solve(pool, level, opts, pan, coarse)
            print(solutions.format_line(level, shots, throwers, pan, result), flush=True)


if __name__ == "__main__":
    main()
