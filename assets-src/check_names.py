"""Checks that every name the game uses exists in the pack, from every list in assets-src/names/.

A list holds one name a line:
  a path under assets/                  the file must exist (a sound asked for as ".m4a", ".mp3" or
                                        ".wav" is also found as the ".ogg" of the same name)
  key:NAME                              a text key both locale files must define
  frame:SHEET.plist:FRAME               a frame the sprite sheet must hold, inside its texture
Blank lines and lines starting with "#" are ignored.
Prints every missing name and exits with status 1 while one is missing.
"""
import glob
import os
import plistlib
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(os.path.dirname(HERE), "assets")


def strings_keys(path):
    """Keys of a localizable.strings file, read the way the game reads it."""
    keys = set()
    try:
        data = open(path, "rb").read().decode("utf-8", "replace")
    except OSError:
        return keys
    for line in data.split("\n"):
        if "endOfFile" in line:
            break
        line = line.split("//", 1)[0]
        if "=" not in line:
            continue
        k = line.split("=", 1)[0]
        if '"' in k:
            a, b = k.find('"'), k.rfind('"')
            k = k[a + 1:b] if b > a else ""
        keys.add(k.replace("_RC_", "\r\n"))
    return keys


_sheets = {}


def sheet_frames(rel):
    if rel not in _sheets:
        frames = None
        try:
            with open(os.path.join(ASSETS, rel), "rb") as f:
                pl = plistlib.load(f)
            meta = pl.get("metadata", {})
            size = [int(v) for v in re.findall(r"-?\d+", meta.get("size", "{0,0}"))]
            tex = os.path.join(os.path.dirname(os.path.join(ASSETS, rel)), meta.get("textureFileName", ""))
            frames = {}
            if os.path.isfile(tex):
                for name, fd in pl.get("frames", {}).items():
                    x, y, w, h = [int(v) for v in re.findall(r"-?\d+", fd.get("frame", ""))][:4]
                    if (x >= 0 and y >= 0 and w > 0 and h > 0 and x + w <= size[0] and y + h <= size[1]
                            and not fd.get("rotated", False)):
                        frames[name] = True
        except Exception:
            frames = None
        _sheets[rel] = frames
    return _sheets[rel]


def exists(rel):
    p = os.path.join(ASSETS, rel)
    if os.path.isfile(p):
        return True
    base, ext = os.path.splitext(p)
    return ext.lower() in (".m4a", ".mp3", ".wav") and os.path.isfile(base + ".ogg")


def main():
    locale = [strings_keys(os.path.join(ASSETS, "locale", c, "localizable.strings")) for c in ("en", "fr")]
    lists = sorted(glob.glob(os.path.join(HERE, "names", "*.txt")))
    total = 0
    missing = []
    for lst in lists:
        with open(lst, encoding="utf-8") as f:
            for line in f:
                name = line.strip()
                if not name or name.startswith("#"):
                    continue
                total += 1
                if name.startswith("key:"):
                    ok = all(name[4:] in ks for ks in locale)
                elif name.startswith("frame:"):
                    _, sheet, frame = name.split(":", 2)
                    fr = sheet_frames(sheet)
                    ok = fr is not None and frame in fr
                else:
                    ok = exists(name)
                if not ok:
                    missing.append("%s: %s" % (os.path.basename(lst), name))
    for m in missing:
        print("missing " + m)
    print("names: %d checked in %d lists, %d missing" % (total, len(lists), len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
