#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Plays levels as a player's finger would, through the game's headless driver: every throw of
the level's solutions.txt line off by a random angle in -2..+2 degrees and power in -0.2..+0.2
(a drag past full power still throws at full power). A throw that killed none of the pests it
kills in the exact line is thrown again at once, with a new error, before the throws meant for
what it would have left, as a player throws again at what they missed; and once the line is
played, while pests and apples remain, the line's throw that first killed the first pest still
standing is thrown again. A player would look at what a miss left and aim anew; this finger
does not, so its wins are a floor; nor does it wait for a lift or a wall a switch moves, so on
switch levels its figures say little.

Before each throw the finger waits as a player does, who looks at the level before throwing: a
random 1 - 3 s (--wait LO,HI, seconds; --wait 0,0 throws the moment the apple is ready) after the
apple waits beside the owl. A level whose pieces still move during its first seconds is thrown at
a tower other than the one laid out, and only a waiting finger sees it.

Where the line sets a thrower, the finger sets it first as a player does: it presses on the
thrower (a few pixels off its middle) and drags, towards where the thrower should point for its
angle, or out along where it points, as far as the power wants, for its gauge; the end of the drag
is off by a few pixels (a normal spread of --finger-px, default 4, on each axis). The notches
snap; the finger then looks, as a player looks at the dial or the gauge, and drags again when the
notch is not the one the line wants (at most four drags). The angle it got is read back from the
thrower's body; the power, which the game's state does not show, is worked out from where the drag
ended, by the gauge's own rule (reach past the 66-unit dead zone, 50 units a power step, snapped
to the thrower's notches). Prints how often the first drag got the line's notch.

Usage: finger.py LEVEL... [--tries N] [--seed S] [--finger-px PX] [--wait LO,HI]
       (default 14 tries, a wait of 1 - 3 s)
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


def look(g, rnd, wait, lv):
    """A player's look before a throw: a random wait of wait[0]..wait[1] seconds (60 frames a
    second); the level as it is after it."""
    frames = int(round(rnd.uniform(wait[0], wait[1]) * 60.0))
    if frames <= 0:
        return lv
    g.send("frames %d" % frames)
    return g.level()


SCREEN = (1136.0, 640.0)
MARGIN = 6.0        # a finger stays this far inside the screen's edges
DEAD_ZONE = 66.0    # the gauge's rule: reach past this, 50 units a power step, 250 at most
EDITS = 4           # drags a player gives a thrower before throwing anyway


def thrower_data(level, throwers):
    """Per thrower the line sets: (index, angle wanted, power wanted, accessory data), the
    wanted values brought inside the limits and onto the notches as the game snaps them."""
    L = solutions.level_by_file(level)
    by_index = {L.element_index(p): p for p in L.items if not p.decor}
    out = []
    for idx, ang, pw in throwers:
        p = by_index[idx]
        a = solutions._accessory(p.xml)
        want_a, aim_a = None, None
        if a["edit_angle"] and a["delta"] > 0:
            base = -p.angle
            lo, hi = sorted((-a["min"], -a["max"]))
            ang = min(max(ang, base + lo), base + hi)
            want_a = round(ang / a["delta"]) * a["delta"]
            # the dial stops at its limits: for the last notch a player turns on past it
            aim_a = want_a + (20.0 if want_a >= base + hi - 1e-6 else -20.0 if want_a <= base + lo + 1e-6 else 0.0)
        want_p = None
        if a["edit_power"] and a["pdelta"] > 0:
            want_p = snap_power(min(max(pw, a["pmin"]), a["pmax"]), a)
        out.append((idx, want_a, want_p, a, aim_a))
    return out


def snap_power(t, a):
    """The nearest notch of MinPower, MinPower + PowerDelta, ... not above MaxPower (a tie: the lower)."""
    best, k = None, 0
    while a["pmin"] + k * a["pdelta"] <= a["pmax"] + 1e-6:
        v = a["pmin"] + k * a["pdelta"]
        if best is None or abs(v - t) < abs(best - t) - 1e-9:
            best = v
        k += 1
    return t if best is None else best


def gauge_power(a, before, body_deg, v):
    """The power the gauge snaps to when a drag ends at v (from the thrower's middle)."""
    phi = (math.degrees(math.atan2(v[1], v[0])) - 90.0) % 360.0
    b = body_deg % 360.0
    if b > 270 and phi < 90:
        phi += 360
    elif b < 90 and phi > 270:
        phi -= 360
    if abs(b - phi) > 90:
        return before   # behind the thrower: the gauge does not move
    percent = math.hypot(*v) - DEAD_ZONE
    if percent < 0:
        t = a["pmin"]
    elif percent > 250:
        t = a["pmax"]
    else:
        t = percent * 0.02 + 1.0
    return snap_power(t, a)


def on_screen(x, y):
    return MARGIN <= x <= SCREEN[0] - MARGIN and MARGIN <= y <= SCREEN[1] - MARGIN


def reach_point(rnd, e, direction, reach, spread):
    """An end point `reach` from e at about `direction` (degrees), kept on the screen: the finger
    turns away from the edge as a player would, within `spread` degrees; None when it cannot."""
    tries = [rnd.uniform(-spread / 4, spread / 4)] + [s * d for d in range(5, int(spread) + 1, 5) for s in (1, -1)]
    for dev in tries:
        r = math.radians(direction + dev)
        x, y = e["x"] + reach * math.cos(r), e["y"] + reach * math.sin(r)
        if on_screen(x, y):
            return x, y
    return None


def finger_drag(g, x1, y1, x2, y2, moves=12):
    """Press, moves ending at the end point, release: the drag command, one step at a time so
    that the panel can be looked at before the finger lifts. True when the panel showed."""
    g.send("down %.1f %.1f" % (x1, y1))
    for i in range(1, moves + 1):
        f = i / moves
        g.send("move %.1f %.1f" % (x1 + (x2 - x1) * f, y1 + (y2 - y1) * f))
    shown = panel_shown(g.ask("nodes")["scene"])
    g.send("up %.1f %.1f" % (x2, y2))
    return shown


def panel_shown(node):
    """The power holder or the angle pointer is on the screen: a thrower edit is under way."""
    stack = [(node, None)]
    while stack:
        n, parent = stack.pop()
        if n.get("image") in ("GFX/InGame/ct_jauge_verticale.png",) and parent and parent["x"] > -3000:
            return True
        if n.get("image") == "GFX/InGame/ct_greendot.png" and n["x"] > -3000:
            return True
        stack.extend((c, n) for c in n.get("children", []))
    return False


def set_throwers(g, rnd, lv, data, px, log):
    """Sets each thrower as a finger does; appends to log, per thrower, (first drag right, drags,
    right in the end, the notch the first drag got)."""
    for idx, want_a, want_p, a, aim_a in data:
        power = a["power"]
        first = None
        for n in range(1, EDITS + 1):
            e = headless.element(lv, idx)
            body = math.degrees(e["angle"])
            x1, y1 = e["x"] + rnd.gauss(0, px / 2), e["y"] + rnd.gauss(0, px / 2)
            if want_a is not None:
                # the top of the thrower turns towards the finger
                end = reach_point(rnd, e, aim_a + 90.0, rnd.uniform(80, 140), 0) or \
                    reach_point(rnd, e, aim_a + 90.0, 50, 0)
            else:
                # the gauge stops at its ends too: past full for the top notch, short for the lowest
                reach = DEAD_ZONE + (want_p - 1.0) * 50.0
                if want_p >= a["pmax"] - 1e-6:
                    reach += 30.0
                elif want_p <= a["pmin"] + 1e-6:
                    reach = DEAD_ZONE + (want_p - 1.0) * 50.0 - 20.0
                end = reach_point(rnd, e, body + 90.0, reach, 80)
                if end is None:
                    log.append(("unreachable", idx))
                    end = reach_point(rnd, e, body + 90.0, DEAD_ZONE + 10, 80)
            x2, y2 = end[0] + rnd.gauss(0, px), end[1] + rnd.gauss(0, px)
            x2, y2 = min(max(x2, 0.5), SCREEN[0] - 0.5), min(max(y2, 0.5), SCREEN[1] - 0.5)
            shown = finger_drag(g, x1, y1, x2, y2)
            g.send("frames 2")
            lv = g.level()
            got_a, got_p = None, None
            if want_a is not None:
                got_a = math.degrees(headless.element(lv, idx)["angle"])
                right = shown and abs((got_a - want_a + 180.0) % 360.0 - 180.0) < 1.0
            else:
                if shown:
                    power = gauge_power(a, power, body, (x2 - e["x"], y2 - e["y"]))
                got_p = power
                right = shown and abs(power - want_p) < 1e-6
            if first is None:
                first = (right, got_a if want_a is not None else got_p)
            if right:
                break
        log.append((first[0], n, right, first[1]))
    return lv


def one_try(args):
    level, plan, throwers, px, wait, seed = args
    rnd = random.Random(seed)
    g = headless.Game()
    edits = []
    try:
        g.send("open-level " + level)
        for _ in range(600):
            lv = g.ask("state").get("level") or {}
            if lv.get("SimulationRunning") and lv.get("ProjectileReady"):
                break
            g.send("frames 1")
        if throwers:
            set_throwers(g, rnd, lv, throwers, px, edits)
        queue, last = list(range(len(plan))), None
        while True:
            lv = wait_for_apple(g)
            if lv["LevelOver"] or not lv["ProjectileReady"]:
                break
            lv = look(g, rnd, wait, lv)
            if lv["LevelOver"] or not lv["ProjectileReady"]:
                break
            alive = {e["index"] for e in lv["elements"] if e["GEType"] == 3 and not e["GEIsDestroyed"]}
            if last is not None and plan[last][2] and plan[last][2] <= alive:
                # the throw killed none of the pests it was for: a player throws it again before
                # the throws meant for what it would have left
                queue.insert(0, last)
            if not queue:
                queue = [k for k, (_, _, pests) in enumerate(plan) if alive & pests][:1] or [len(plan) - 1]
            last = queue.pop(0)
            a, p, _ = plan[last]
            a += rnd.uniform(-2.0, 2.0)
            p += rnd.uniform(-0.2, 0.2)
            apple = headless.element(lv, lv["ProjectileIndex"])
            g.send(headless.shot_drag(apple["x"], apple["y"], a, p, moves=12))
        headless.wait_for_end(g, 300)
        s = g.ask("state")
        lv = s.get("level") or {}
        return (bool(lv.get("LevelWon")), s.get("singleton", {}).get("IGStarsCount", 0), lv.get("ShotsUsed"),
                edits)
    finally:
        g.close()


def main(argv):
    tries, seed, px, wait, levels = 14, 0, 4.0, (1.0, 3.0), []
    i = 0
    while i < len(argv):
        if argv[i] in ("--tries", "--seed"):
            v = int(argv[i + 1])
            tries, seed = (v, seed) if argv[i] == "--tries" else (tries, v)
            i += 2
        elif argv[i] == "--wait":
            lo, hi = (float(v) for v in argv[i + 1].split(","))
            if not 0 <= lo <= hi:
                sys.exit("finger.py: --wait LO,HI wants 0 <= LO <= HI seconds")
            wait = (lo, hi)
            i += 2
        elif argv[i] == "--finger-px":
            px = float(argv[i + 1])
            i += 2
        else:
            levels.append(argv[i])
            i += 1
    lines = solutions.read()
    with Pool(int(os.environ.get("JOBS", os.cpu_count() or 4))) as pool:
        for level in levels:
            shots, throwers, _ = lines[level]
            plan = [(a, p, k) for (a, p), k in zip(shots, kills_per_shot(level, shots, throwers))]
            data = thrower_data(level, throwers)
            res = pool.map(one_try, [(level, plan, data, px, wait, seed * 1000 + t) for t in range(tries)])
            won = sum(1 for r in res if r[0])
            three = sum(1 for r in res if r[0] and r[1] == 3)
            note = ""
            if throwers:
                logs = [x for r in res for x in r[3]]
                edits = [x for x in logs if x[0] != "unreachable"]
                note = "; thrower: first drag on the line's notch %d/%d, drags %s%s, first notches %s" % (
                    sum(1 for x in edits if x[0]), len(edits), " ".join(str(x[1]) for x in edits),
                    "" if all(x[2] for x in edits) else " (some never right)",
                    " ".join("%g" % x[3] for x in edits if not x[0]) or "-")
                if len(edits) < len(logs):
                    note += "; the gauge's notch was off the screen %d times" % (len(logs) - len(edits))
            print("%-12s %2d/%d won, %2d with three stars; apples %s%s" % (
                level, won, tries, three, " ".join(str(r[2]) for r in res), note), flush=True)


if __name__ == "__main__":
    main(sys.argv[1:])
