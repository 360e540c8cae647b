"""Contact sheet of the art pack: every PNG under assets/ at reduced size, with its name,
on one picture (assets-src/out/contact-sheet.png), to check at a glance that it looks like one game.

Usage: contact_sheet.py [OUT.png] [PATH-FILTER ...] [--cell N]
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(HERE), "assets")
FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"


def main(argv):
    cell = 112
    if "--cell" in argv:
        i = argv.index("--cell")
        cell = int(argv[i + 1])
        argv = argv[:i] + argv[i + 2:]
    out = argv[0] if argv else os.path.join(HERE, "out", "contact-sheet.png")
    filters = argv[1:]
    files = []
    for d, _, fs in os.walk(ASSETS):
        for f in fs:
            if f.lower().endswith(".png"):
                rel = os.path.relpath(os.path.join(d, f), ASSETS)
                if not filters or any(x in rel for x in filters):
                    files.append(rel)
    files.sort()
    if not files:
        print("contact sheet: no pictures")
        return 0
    label_h = 22
    cols = max(1, min(24, int(math.ceil(math.sqrt(len(files) * 1.6)))))
    rows = int(math.ceil(len(files) / float(cols)))
    W, H = cols * cell, rows * (cell + label_h) + 30
    sheet = Image.new("RGB", (W, H), (24, 26, 40))
    dr = ImageDraw.Draw(sheet)
    fnt = ImageFont.truetype(FONT, 9)
    big = ImageFont.truetype(FONT, 16)
    dr.text((8, 6), "La Noctelle art pack: %d pictures" % len(files), font=big, fill=(255, 244, 214))
    for i, rel in enumerate(files):
        x = (i % cols) * cell
        y = 30 + (i // cols) * (cell + label_h)
        # checkerboard so transparency shows
        for yy in range(0, cell - 4, 8):
            for xx in range(0, cell - 4, 8):
                v = 58 if ((xx + yy) // 8) % 2 else 44
                dr.rectangle([x + 2 + xx, y + 2 + yy, x + 2 + xx + 7, y + 2 + yy + 7], fill=(v, v, v + 14))
        try:
            im = Image.open(os.path.join(ASSETS, rel)).convert("RGBA")
        except Exception:
            continue
        im.thumbnail((cell - 6, cell - 6))
        sheet.paste(im, (x + (cell - im.width) // 2, y + (cell - im.height) // 2), im)
        name = rel.replace("GFX/", "").replace("FromEditor/XANU_LIVE/", "FE/")
        n = max(8, cell // 6)
        if len(name) > n:
            name = ".." + name[-(n - 2):]
        dr.text((x + 3, y + cell + 3), name, font=fnt, fill=(220, 220, 235))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    sheet.quantize(colors=256, method=Image.Quantize.MEDIANCUT).save(out, optimize=True)
    print("contact sheet: %d pictures -> %s" % (len(files), os.path.relpath(out, os.getcwd())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
