# -*- coding: utf-8 -*-
"""What the level generator knows of the elements, read from the shipped element files and
shape files (never typed in by hand): each element's type, whether it is fixed, and the extent
of its body around its placement point, so that a level can stand things on top of each other.
"""
import math
import os
import plistlib
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
GROUP = os.path.join(ASSETS, "FromEditor", "XANU_LIVE")

PTM = 140.0
# Box2D keeps a polygon's surface 0.01 m (1.4 px) outside its outline, a circle none, and lets
# two touching bodies sink 0.005 m (0.7 px) into each other: a body at rest on another stands
# this much higher than the two outlines touching.
POLYGON_SKIN = 1.4
SLOP = 0.7


def resting_gap(lower_skin, upper_skin):
    return lower_skin + upper_skin - SLOP


def _point(text):
    x, y = text.strip().strip("{}").split(",")
    return float(x), float(y)


class Element:
    """One element file: body extent in pixels around the placement point."""

    def __init__(self, xml_name):
        root = ET.parse(os.path.join(GROUP, "XMLDatas", "Elements", xml_name)).getroot()
        self.xml = xml_name
        self.image = root.findtext("Image")
        self.type = int(root.findtext("Type") or -1)
        self.fixed = (root.findtext("Fixed") or "1").strip() != "0"
        self.name = self.image[:-4] if self.image.endswith(".png") else self.image
        shape = plistlib.load(open(os.path.join(GROUP, "GFX", "Elements", self.name + ".plist"), "rb"))
        body = shape["bodies"][self.name]
        xs, ys, mass = [], [], 0.0
        lows, highs = [], []   # (y, skin) of every fixture's lowest and highest point
        for fx in body["fixtures"]:
            density = float(fx["density"])
            if fx["fixture_type"] == "POLYGON":
                for poly in fx["polygons"]:
                    pts = [_point(s) for s in poly]
                    xs += [p[0] for p in pts]
                    ys += [p[1] for p in pts]
                    lows.append((min(p[1] for p in pts), POLYGON_SKIN))
                    highs.append((max(p[1] for p in pts), POLYGON_SKIN))
                    area = 0.5 * abs(sum(pts[i][0] * pts[(i + 1) % len(pts)][1] -
                                         pts[(i + 1) % len(pts)][0] * pts[i][1] for i in range(len(pts))))
                    mass += area / PTM / PTM * density
            else:
                r = float(fx["circle"]["radius"])
                cx, cy = _point(fx["circle"]["position"])
                xs += [cx - r, cx + r]
                ys += [cy - r, cy + r]
                lows.append((cy - r, 0.0))
                highs.append((cy + r, 0.0))
                mass += math.pi * r * r / PTM / PTM * density
        self.left, self.right = min(xs), max(xs)
        self.bottom, self.top = min(ys), max(ys)
        # the physics keeps this much skin around the outline at its lowest and highest point
        self.skin_bottom = min(lows)[1]
        self.skin_top = max(highs)[1]
        self.mass = mass

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.top - self.bottom


_cache = {}


def element(xml_name):
    if xml_name not in _cache:
        _cache[xml_name] = Element(xml_name)
    return _cache[xml_name]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def decor_size(xml_name):
    """Picture size of a decor element (decor has no body in a level)."""
    return png_size(os.path.join(GROUP, "GFX", "Elements", element(xml_name).image))


def apple_mass():
    return element("elem_pomme.xml").mass
