#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Draws where the apples of a shot sequence go: one picture with the apple's positions of every
frame dotted over the level's first view (out/trace.png, not shipped). For level design.
Usage: trace.py LEVEL.xml ANGLE,POWER [ANGLE,POWER...]"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402


def main():
    level = sys.argv[1]
    shots = [tuple(float(v) for v in a.split(",")) for a in sys.argv[2:]]
    out = os.path.join(HERE, "..", "out")
    os.makedirs(out, exist_ok=True)
    g = headless.Game()
    pts = []
    try:
        g.send("open-level " + level)
        g.send("frames 40")
        for a, p in shots:
            for _ in range(600):
                lv = g.level()
                if lv["ProjectileReady"] or lv["LevelOver"]:
                    break
                g.send("frames 1")
                for e in lv["elements"]:
                    if e["GEType"] == 2 and e["GEIsActivated"]:
                        pts.append((e["x"], e["y"]))
            apple = headless.element(lv, lv["ProjectileIndex"])
            import math
            d = 66.0 + (p - 1.0) * 70.0 + 0.5
            g.send("drag %g %g %g %g 12" % (apple["x"], apple["y"], apple["x"] + d * math.cos(math.radians(a)),
                                            apple["y"] + d * math.sin(math.radians(a))))
        for _ in range(400):
            lv = g.level()
            g.send("frames 1")
            for e in lv["elements"]:
                if e["GEType"] == 2 and e["GEIsActivated"]:
                    pts.append((e["x"], e["y"]))
        print("won" if lv["LevelWon"] else "not won", lv["ShotsUsed"])
        g.send("screenshot " + os.path.join(out, "trace-bg.png"))
        g.ask("state")
    finally:
        g.close()
    im = Image.open(os.path.join(out, "trace-bg.png")).convert("RGB")
    d = ImageDraw.Draw(im)
    for x, y in pts:
        d.ellipse((x - 2, 640 - y - 2, x + 2, 640 - y + 2), fill=(255, 60, 60))
    im.save(os.path.join(out, "trace.png"))


if __name__ == "__main__":
    main()
