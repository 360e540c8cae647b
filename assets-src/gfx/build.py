"""Builds every picture of GFX/, the splash, the world backgrounds, the tutorial help pictures,
the owl's lose pieces and copies the game font. Run by assets-src/build (or on its own).
Usage: build.py [module ...]   (default: all modules)
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gfxlib  # noqa: E402

MODULES = ["ingame", "menus", "levels", "results", "noctellage", "backgrounds", "splash"]


def font():
    dst = gfxlib.out_path("BradBunR.ttf")
    shutil.copyfile(gfxlib.FONT_FILE, dst)
    lic = "/usr/share/doc/fonts-comfortaa/OFL.txt.gz"
    import gzip
    text = gzip.open(lic, "rt", encoding="utf-8").read()
    head = ("BradBunR.ttf is Comfortaa Bold by Johan Aakerlund (Debian package fonts-comfortaa),\n"
            "shipped under the name the game asks for. Its licence follows.\n\n")
    gfxlib.write_text("BradBunR-LICENSE.txt", head + text)


def main(argv):
    mods = argv or MODULES + ["font"]
    for m in mods:
        if m == "font":
            font()
            continue
        __import__(m).build()
        print("gfx: %-12s done" % m, flush=True)
    print("gfx: %d files written or checked" % len(gfxlib.WRITTEN))


if __name__ == "__main__":
    main(sys.argv[1:])
