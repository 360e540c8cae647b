# -*- coding: utf-8 -*-
"""The winning shots of the levels, kept in solutions.txt as the arguments of the lab's play
command, one level a line:

    M01_01.xml --shot 30,3.25 --shot 42,4   # 2 apples
    M02_03.xml --thrower 3,15,4 --shot 35,3.5

`--shot ANGLE,POWER`: a throw in the direction ANGLE (degrees counter-clockwise from the right)
with power 1 to 5. `--thrower INDEX,ANGLE,POWER`: the editable thrower at element index INDEX
set, before the first shot, to ANGLE (degrees counter-clockwise from lying flat) and POWER.
Also the solver's notion of which thrower settings a level offers.
"""
import os

from catalogue import element

HERE = os.path.dirname(os.path.abspath(__file__))
FILE = os.path.join(HERE, "solutions.txt")


def level_by_file(file):
    import levels
    for f in levels.TUTORIAL + [f for w in levels.WORLDS for f in w]:
        L = f()
        if L.file == file:
            return L
    raise KeyError(file)


def _accessory(xml):
    import xml.etree.ElementTree as ET
    from catalogue import GROUP
    root = ET.parse(os.path.join(GROUP, "XMLDatas", "Elements", xml)).getroot()
    acc = root.find("AccessoryDatas")
    if acc is None:
        return None
    get = lambda k, d: float(acc.findtext(k)) if acc.findtext(k) is not None else d  # noqa: E731
    return {
        "edit_angle": acc.findtext("EditAngle") == "1", "edit_power": acc.findtext("EditPower") == "1",
        "power": get("Power", 4.0), "delta": get("AngleDelta", 0.0), "min": get("MinAngle", 0.0),
        "max": get("MaxAngle", 0.0), "pmin": get("MinPower", 1.0), "pmax": get("MaxPower", 6.0),
        "pdelta": get("PowerDelta", 0.5),
    }


def thrower_options(level_file):
    """Every setting of the level's editable throwers the solver should try: a list of lists
    of (index, angle, power). Levels may name their own short list (Level.solver_throwers)."""
    L = level_by_file(level_file)
    if getattr(L, "solver_throwers", None):
        return L.solver_throwers
    opts = [[]]
    for p in L.items:
        if p.decor or element(p.xml).type != 6:
            continue
        a = _accessory(p.xml)
        if not a or not (a["edit_angle"] or a["edit_power"]):
            continue
        idx = L.element_index(p)
        base = -p.angle   # file angles are clockwise
        angles = [base]
        if a["edit_angle"] and a["delta"] > 0:
            lo, hi = sorted((-a["min"], -a["max"]))
            n = int(round((hi - lo) / a["delta"]))
            angles = [base + lo + k * a["delta"] for k in range(n + 1)]
        powers = [a["power"]]
        if a["edit_power"] and a["pdelta"] > 0:
            n = int(round((a["pmax"] - a["pmin"]) / a["pdelta"]))
            powers = [a["pmin"] + k * a["pdelta"] for k in range(n + 1)]
        opts = [o + [(idx, ang, pw)] for o in opts for ang in angles for pw in powers]
    return opts


def pan_for(level_file):
    return getattr(level_by_file(level_file), "solver_pan", (0, 0))


def _num(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def format_line(level, shots, throwers, pan, result):
    parts = [level]
    for idx, ang, pw in throwers:
        parts.append("--thrower %d,%s,%s" % (idx, _num(ang), _num(pw)))
    if pan != (0, 0):
        parts.append("--pan %s,%s" % (_num(pan[0]), _num(pan[1])))
    for a, p in shots:
        parts.append("--shot %s,%s" % (_num(a), _num(p)))
    won, dead, used, score = result
    return " ".join(parts) + "   # %s, %d apple(s), score %d" % ("won" if won else "NOT WON", used, score)


def parse_words(words):
    """(shots, throwers, pan) from the words of a solutions line after the level file."""
    shots, throwers, pan = [], [], (0, 0)
    for opt, val in zip(words[1::2], words[2::2]):
        nums = [float(v) for v in val.split(",")]
        if opt == "--shot":
            shots.append(tuple(nums))
        elif opt == "--thrower":
            throwers.append((int(nums[0]), nums[1], nums[2]))
        elif opt == "--pan":
            pan = tuple(nums)
    return shots, throwers, pan


def read():
    """{level file: (shots, throwers, pan)} from solutions.txt."""
    out = {}
    if not os.path.exists(FILE):
        return out
    for line in open(FILE):
        line = line.split("#", 1)[0].split()
        if not line:
            continue
        out[line[0]] = parse_words(line)
    return out
