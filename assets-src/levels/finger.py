#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Plays levels as a player's finger would, through the game's headless driver: every throw of
the level's solutions.txt line off by a random angle in -2..+2 degrees and power in -0.2..+0.2
(a drag past full power still throws at full power), and, once the line is played, while pests
and apples remain, the line's throw that first killed the first pest still standing is thrown
again, with a new error. A player would look at what a miss left and aim anew; this finger
does not, so its wins are a floor; nor does it wait for a lift or a wall a switch moves, so on
switch levels its figures say little. Levels whose line sets a thrower are left out: the driver
turns a thrower by a drag but cannot set its power as the line does. Prints, per level, how
many tries won and how many with three stars, and the apples each try used.

Usage: finger.py LEVEL... [--tries N] [--seed S]   (default 14 tries)
"""
import math
import os
import random
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
import solutions  # noqa: E402
import solve  # noqa: E402


def kills_per_shot(level, shots, throwers):
    """The pests (element indexes) each shot of the exact line destroys."""
    pests = solve.pests(level)
    out, before = [], set()
    for i in range(1, len(shots) + 1):
        dead = set(solve.lab_play(level, shots[:i], throwers, max_seconds=15)["destroyed"]) & pests
        out.append(dead - before)
        before |= dead
    return out


def wait_for_apple(g):
    for _ in range(3600):
        lv = g.level()
        if lv["ProjectileReady"] or lv["LevelOver"]:
            return lv
        g.send("frames 1")
    return g.level()


def one_try(args):
    level, plan, seed = args
    rnd = random.Random(seed)
    g = headless.Game()
    try:
        g.send("open-level " + level)
        for _ in range(600):
            lv = g.ask("state").get("level") or {}
            if lv.get("SimulationRunning") and lv.get("ProjectileReady"):
                break
            g.send("frames 1")
        queue = list(range(len(plan)))
        while True:
            lv = wait_for_apple(g)
            if lv["LevelOver"] or not lv["ProjectileReady"]:
                break
            if not queue:
                alive = {e["index"] for e in lv["elements"] if e["GEType"] == 3 and not e["GEIsDestroyed"]}
                queue = [k for k, (_, _, pests) in enumerate(plan) if alive & pests][:1] or [len(plan) - 1]
            a, p, _ = plan[queue.pop(0)]
            a += rnd.uniform(-2.0, 2.0)
            p += rnd.uniform(-0.2, 0.2)
            apple = headless.element(lv, lv["ProjectileIndex"])
            d = max(66.0 + (p - 1.0) * 70.0, 66.01)
            r = math.radians(a)
            g.send("drag %.1f %.1f %.1f %.1f 12" % (apple["x"], apple["y"], apple["x"] + d * math.cos(r),
                                                    apple["y"] + d * math.sin(r)))
        for _ in range(300):
            lv = g.level()
            if not lv["SimulationRunning"] and lv["LevelOver"]:
                break
            g.send("frames 6")
        s = g.ask("state")
        lv = s.get("level") or {}
        return bool(lv.get("LevelWon")), s.get("singleton", {}).get("IGStarsCount", 0), lv.get("ShotsUsed")
    finally:
        g.close()


def main(argv):
    tries, seed, levels = 14, 0, []
    i = 0
    while i < len(argv):
        if argv[i] in ("--tries", "--seed"):
            v = int(argv[i + 1])
            tries, seed = (v, seed) if argv[i] == "--tries" else (tries, v)
            i += 2
        else:
            levels.append(argv[i])
            i += 1
    lines = solutions.read()
    with Pool(int(os.environ.get("JOBS", os.cpu_count() or 4))) as pool:
        for level in levels:
            shots, throwers, _ = lines[level]
            if throwers:
                print("%-12s left out: its line sets a thrower" % level, flush=True)
                continue
            plan = [(a, p, k) for (a, p), k in zip(shots, kills_per_shot(level, shots, []))]
            res = pool.map(one_try, [(level, plan, seed * 1000 + t) for t in range(tries)])
            won = sum(1 for r in res if r[0])
            three = sum(1 for r in res if r[0] and r[1] == 3)
            print("%-12s %2d/%d won, %2d with three stars; apples %s" % (
                level, won, tries, three, " ".join(str(r[2]) for r in res)), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
