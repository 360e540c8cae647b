#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Writes the level pack into assets/: every level file, the world files, the worlds list the
game reads, the designers' worlds list (with the tutorial as a world of its own) and the level
texts (help panels "tuto_<level name>", descriptions "<level>_desc", the tutorial world's title)
below the level-pack comment of both strings files. Deterministic: a rebuild changes nothing.

Usage: build.py            write everything
       build.py --check    exit 1 when a written file would change (the pack is stale)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from catalogue import ASSETS, GROUP  # noqa: E402
import levels  # noqa: E402

# Bump a level's number here whenever its layout changes, so the level browser shows it.
VERSIONS = {}
DEFAULT_VERSION = 1

WORLD_FILES = ["World_01.xml", "World_02.xml", "World_03.xml"]
TUTO_WORLD = "World_00.xml"
STRINGS_MARK = "// belong to the levels and are added below by the level pack.\n"
TUTO_WORLD_KEY = ("WorldNameTuto", "Tutorial", "Tutoriel")


def world_xml(name_key, level_files):
    rows = "".join("    <Level><LevelXML>%s</LevelXML></Level>\n" % f for f in level_files)
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<World>\n  <Name>%s</Name>\n"
            "  <LevelList>\n%s  </LevelList>\n</World>\n" % (name_key, rows))


def worlds_list_xml(files):
    rows = "".join("  <WorldXML>%s</WorldXML>\n" % f for f in files)
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<WorldsList>\n%s</WorldsList>\n" % rows


def check_text(t):
    for bad in ("=", "//", "\n", "\r", '"'):
        if bad in t:
            raise SystemExit("text %r holds %r, which the strings reader cannot keep" % (t, bad))


def strings_lines(all_levels, col):
    lines = ['"%s" = "%s";\n' % (TUTO_WORLD_KEY[0], TUTO_WORLD_KEY[col])]
    for L in all_levels:
        if L.help:
            lines.append('"tuto_%s" = "%s";\n' % (L.name, L.help[col - 1]))
    for L in all_levels:
        lines.append('"%s_desc" = "%s";\n' % (L.file[:-4], L.description[col - 1]))
    return lines


def main():
    check_only = "--check" in sys.argv[1:]
    out = {}   # path -> bytes

    tuto = [f() for f in levels.TUTORIAL]
    worlds = [[f() for f in w] for w in levels.WORLDS]
    all_levels = tuto + [L for w in worlds for L in w]

    seen_files, seen_names = set(), set()
    for L in all_levels:
        if L.file in seen_files or L.name in seen_names:
            raise SystemExit("level %s / %s listed twice" % (L.file, L.name))
        seen_files.add(L.file)
        seen_names.add(L.name)
        if L.owl is None:
            raise SystemExit("%s has no owl" % L.file)
        for t in (L.help or ()) + tuple(L.description):
            check_text(t)
        if (L.help is None) != (L.tutorial == 0):
            raise SystemExit("%s: a help panel needs both its place and its text" % L.file)
        version = VERSIONS.get(L.file, DEFAULT_VERSION)
        out[os.path.join(GROUP, "XMLDatas", "Levels", L.file)] = L.xml_text(version).encode("utf-8")

    wdir = os.path.join(GROUP, "XMLDatas", "Worlds")
    for i, (wf, w) in enumerate(zip(WORLD_FILES, worlds)):
        out[os.path.join(wdir, wf)] = world_xml("WorldName%d" % (i + 1), [L.file for L in w]).encode()
    out[os.path.join(wdir, TUTO_WORLD)] = world_xml(TUTO_WORLD_KEY[0], [L.file for L in tuto]).encode()
    out[os.path.join(ASSETS, "Final_Worlds_List.xml")] = worlds_list_xml(WORLD_FILES).encode()
    out[os.path.join(wdir, "Game_Worlds_List.xml")] = worlds_list_xml([TUTO_WORLD] + WORLD_FILES).encode()

    for code, col in (("en", 1), ("fr", 2)):
        path = os.path.join(ASSETS, "locale", code, "localizable.strings")
        text = open(path, encoding="utf-8").read()
        cut = text.find(STRINGS_MARK)
        if cut < 0:
            raise SystemExit("%s lacks the level-pack comment line" % path)
        head = text[:cut + len(STRINGS_MARK)]
        out[path] = (head + "".join(strings_lines(all_levels, col))).encode("utf-8")

    stale = []
    for path, data in sorted(out.items()):
        if os.path.exists(path) and open(path, "rb").read() == data:
            continue
        stale.append(os.path.relpath(path, ASSETS))
        if not check_only:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if check_only and stale:
        print("stale: " + ", ".join(stale))
        return 1
    print("%d levels, %d worlds; %d files written" % (len(all_levels), len(worlds),
                                                        0 if check_only else len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
