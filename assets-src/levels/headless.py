# -*- coding: utf-8 -*-
"""Plays a level through the game's headless script driver (`noctelle --headless`), the way a
player does: an optional drag of the view, then for each shot a drag from the waiting apple in
the shot's direction, long enough for its power, and thrower settings through a press and drag
on the thrower. Used by the solver when the lab's play command is not at hand, and to look at
levels (screenshots).
"""
import json
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def find_binary(name):
    for d in sorted(os.listdir(ROOT)):
        p = os.path.join(ROOT, d, "bin", name)
        if d.startswith("build") and os.access(p, os.X_OK):
            return p
    raise SystemExit("no %s found in a build folder" % name)


class Game:
    def __init__(self, binary=None, assets=ASSETS):
        self.data = tempfile.mkdtemp(prefix="noctelle-levels-")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        self.p = subprocess.Popen([binary or find_binary("noctelle"), "--headless", "--script", "-",
                                   "--data", self.data, "--assets", assets],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def ask(self, line):
        self.send(line)
        return json.loads(self.p.stdout.readline())

    def level(self):
        return self.ask("state")["level"]

    def close(self):
        try:
            self.send("quit")
            self.p.stdin.close()
            self.p.wait(timeout=10)
        except Exception:
            self.p.kill()


def element(level, index):
    for e in level["elements"]:
        if e["index"] == index:
            return e
    return None


def shot_drag(x, y, angle, power, moves=8):
    """The driver line of a throw from the apple at (x, y): a drag toward ANGLE (degrees), long
    enough for POWER (66 units of dead zone, then 70 a step of power)."""
    d = max(66.0 + (power - 1.0) * 70.0, 66.01)
    a = math.radians(angle)
    return "drag %.4f %.4f %.4f %.4f %d" % (x, y, x + d * math.cos(a), y + d * math.sin(a), moves)


def wait_for_end(g, rounds):
    """Steps the game 6 frames at a time, at most ROUNDS times, until the level is over and its
    play has stopped (the end under way); returns the last level state."""
    lv = g.level()
    for _ in range(rounds):
        if not lv["SimulationRunning"] and lv["LevelOver"]:
            break
        g.send("frames 6")
        lv = g.level()
    return lv


def play(level_file, shots, throwers=(), pan=(0, 0), tutorial=False, max_seconds=60, screenshot=None,
         binary=None):
    """Plays the shots (angle degrees, power 1..5); returns the final level state."""
    g = Game(binary)
    try:
        g.send("open-level %s%s" % (level_file, " tutorial" if tutorial else ""))
        # Frame by frame, as the lab's play command does, so that both fire at the same frame.
        lv = g.ask("state").get("level") or {}
        for _ in range(600):
            if lv.get("SimulationRunning") and lv.get("ProjectileReady"):
                break
            g.send("frames 1")
            lv = g.ask("state").get("level") or {}
        layer = (0.0, 0.0)
        if pan != (0, 0):
            # a drag on free sky moves the view with the finger
            g.send("drag 1000 600 %g %g 20" % (1000 + pan[0], 600 + pan[1]))
            layer = (pan[0], pan[1])
        for index, angle, power in throwers:
            e = element(lv, index)
            x, y = e["x"] + layer[0], e["y"] + layer[1]
            a = math.radians(angle)
            g.send("drag %g %g %g %g 10" % (x, y, x - 90 * math.sin(a), y + 90 * math.cos(a)))
        for angle, power in shots:
            for _ in range(int(max_seconds * 60)):
                lv = g.level()
                if lv["ProjectileReady"] or lv["LevelOver"]:
                    break
                g.send("frames 1")
            if lv["LevelOver"]:
                break
            apple = element(lv, lv["ProjectileIndex"])
            ax, ay = apple["x"] + layer[0], apple["y"] + layer[1]
            g.send(shot_drag(ax, ay, angle, power))
        lv = wait_for_end(g, int(max_seconds * 10))
        if screenshot:
            g.send("screenshot " + screenshot)
            g.ask("state")
        return lv
    finally:
        g.close()


def screenshot(level_file, path, frames=60, binary=None):
    g = Game(binary)
    try:
        g.send("open-level " + level_file)
        g.send("frames %d" % frames)
        g.send("screenshot " + path)
        g.ask("state")
    finally:
        g.close()
