#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Plays a level whose line sets a thrower twice in one session through the game's headless
driver, as a player would: the thrower set by a press and a drag on it, one throw, the pause
menu's restart; the line played without touching the thrower again (it wins only if the restart
kept the setting: with the file's setting the line loses); then the results screen's restart,
after which the thrower is back as the level file has it; set again, the line played again.
Prints what it saw at each step.

Usage: twice.py LEVEL...
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import finger  # noqa: E402
import headless  # noqa: E402
import solutions  # noqa: E402

PAUSE_RESTART = (568, 180)     # the pause menu's restart button
RESULTS_RESTART = (70, 68)     # the results screen's restart button


def ready(g):
    """Waits, through a scene change, until the level runs with an apple waiting."""
    lv = {}
    for _ in range(900):
        lv = g.ask("state").get("level") or {}
        if lv.get("SimulationRunning") and lv.get("ProjectileReady") and lv.get("ShotsUsed") == 0:
            return lv
        g.send("frames 1")
    return lv


def throw(g, lv, angle, power):
    apple = headless.element(lv, lv["ProjectileIndex"])
    g.send(headless.shot_drag(apple["x"], apple["y"], angle, power))


def play_line(g, shots):
    for angle, power in shots:
        lv = finger.wait_for_apple(g)
        if lv["LevelOver"]:
            break
        throw(g, lv, angle, power)
    lv = headless.wait_for_end(g, 400)
    s = g.ask("state")
    return "%s, %d stars, %d apples" % ("won" if lv["LevelWon"] else "LOST", s["singleton"]["IGStarsCount"],
                                        lv["ShotsUsed"])


def angles(lv, data):
    return " ".join("%d at %.0f deg" % (d[0], math.degrees(headless.element(lv, d[0])["angle"])) for d in data)


def set_throwers(g, lv, data):
    """An exact drag on each thrower (no finger error: this is the player who knows the notch)."""
    for idx, want_a, want_p, a, aim_a in data:
        e = headless.element(lv, idx)
        if want_a is not None:
            top, reach = aim_a + 90.0, 110.0
        else:
            top = math.degrees(e["angle"]) + 90.0
            reach = finger.DEAD_ZONE + (want_p - 1.0) * 50.0 + (30.0 if want_p >= a["pmax"] else 0.0)
        x2, y2 = e["x"] + reach * math.cos(math.radians(top)), e["y"] + reach * math.sin(math.radians(top))
        shown = finger.finger_drag(g, e["x"], e["y"], x2, y2)
        g.send("frames 2")
        print("  drag on thrower %d to (%.0f, %.0f)%s: for angle %s, power %s" % (
            idx, x2, y2, "" if shown else " (NO PANEL)", want_a, want_p))
    return g.level()


def twice(level):
    shots, throwers, _ = solutions.read()[level]
    data = finger.thrower_data(level, throwers)
    g = headless.Game()
    try:
        g.send("open-level " + level)
        lv = ready(g)
        print(level, "opened: thrower", angles(lv, data))
        lv = set_throwers(g, lv, data)
        print("  set: thrower", angles(lv, data))
        throw(g, lv, *shots[0])
        g.send("frames 240")
        g.send("back")
        g.send("frames 30")
        g.send("tap %d %d" % PAUSE_RESTART)
        lv = ready(g)
        s = g.ask("state")["singleton"]
        print("  restarted after one throw: records %d, thrower %s" % (s["AccessoriesDatasCount"], angles(lv, data)))
        print("  play 1, thrower untouched:", play_line(g, shots))
        g.send("frames 400")
        print("  then", g.ask("state")["scene"])
        g.send("tap %d %d" % RESULTS_RESTART)
        lv = ready(g)
        s = g.ask("state")["singleton"]
        print("  restarted from the results: records %d, thrower %s" % (s["AccessoriesDatasCount"], angles(lv, data)))
        set_throwers(g, lv, data)
        print("  play 2:", play_line(g, shots))
    finally:
        g.close()


if __name__ == "__main__":
    for level in sys.argv[1:]:
        twice(level)
