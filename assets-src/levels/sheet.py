#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Draws the first view of levels side by side (out/levels-sheet.png, not shipped), to look at
layouts quickly. Usage: sheet.py [LEVEL.xml...] (default: every level)."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import headless  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

OUT = os.path.join(HERE, "..", "out")


def main():
    files = sys.argv[1:]
    if not files:
        import levels
        files = [f().file for f in levels.TUTORIAL] + [f().file for w in levels.WORLDS for f in w]
    os.makedirs(OUT, exist_ok=True)
    shots = []
    for f in files:
        p = os.path.join(OUT, "shot-" + f.replace(".xml", ".png"))
        headless.screenshot(f, p, frames=40)
        shots.append((f, p))
    cols, w, h = 3, 568, 320
    rows = (len(shots) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * w, rows * h))
    d = ImageDraw.Draw(sheet)
    for i, (f, p) in enumerate(shots):
        im = Image.open(p).convert("RGB").resize((w, h))
        sheet.paste(im, ((i % cols) * w, (i // cols) * h))
        d.text(((i % cols) * w + 60, (i // cols) * h + 4), f, fill=(255, 255, 0))
    sheet.save(os.path.join(OUT, "levels-sheet.png"))
    for _, p in shots:
        os.remove(p)


if __name__ == "__main__":
    main()
