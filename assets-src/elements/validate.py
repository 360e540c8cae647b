"""Reads the written element pack back the way the game does and reports what it could not use:
element files, their pictures, shape bodies (name, anchor, polygons of 3 to 8 convex points),
animation sheets and frame names, NextXML chains, and the element list file."""
import os
import plistlib
import xml.etree.ElementTree as ET

from common import GROUP, ELEM_XML_DIR, ELEM_GFX_DIR, ANIM_DIR, polygon_ok


def _pt(s):
    a, b = s.strip("{}").split(",")
    return float(a), float(b)


def check_sheet(plist_path, fmt, count):
    errs = []
    try:
        with open(plist_path, "rb") as f:
            d = plistlib.load(f)
    except Exception as e:  # noqa: BLE001 - report and go on
        return ["%s: unreadable (%s)" % (plist_path, e)]
    frames = d.get("frames", {})
    tex = os.path.join(os.path.dirname(plist_path), d.get("metadata", {}).get("textureFileName", ""))
    if not os.path.isfile(tex):
        errs.append("%s: texture missing" % plist_path)
    for i in range(1, count + 1):
        if fmt % i not in frames:
            errs.append("%s: frame %s missing" % (plist_path, fmt % i))
    return errs


def check_shape(path, body):
    try:
        with open(path, "rb") as f:
            d = plistlib.load(f)
    except Exception as e:  # noqa: BLE001
        return ["%s: unreadable (%s)" % (path, e)]
    errs = []
    if float(d.get("metadata", {}).get("ptm_ratio", 0)) != 140.0:
        errs.append("%s: ptm_ratio is not 140" % path)
    b = d.get("bodies", {}).get(body)
    if b is None:
        return errs + ["%s: no body named %s" % (path, body)]
    ax, ay = _pt(b["anchorpoint"])
    if not (0 <= ax <= 1 and 0 <= ay <= 1):
        errs.append("%s: anchor outside the picture" % path)
    if not b.get("fixtures"):
        errs.append("%s: no fixture" % path)
    for fx in b.get("fixtures", []):
        if fx["fixture_type"] == "POLYGON":
            for pg in fx["polygons"]:
                if not polygon_ok([_pt(p) for p in pg]):
                    errs.append("%s: bad polygon %s" % (path, pg))
        elif fx["fixture_type"] == "CIRCLE":
            if float(fx["circle"]["radius"]) <= 0:
                errs.append("%s: bad circle" % path)
        else:
            errs.append("%s: unknown fixture type" % path)
    return errs


def validate():
    errs = []
    lst = os.path.join(ELEM_XML_DIR, "all_elem_list.txt")
    listed = [ln.split(" ")[0] for ln in open(lst, encoding="utf-8").read().split("\n") if ".xml" in ln]
    for xml in listed:
        p = os.path.join(ELEM_XML_DIR, xml)
        try:
            root = ET.parse(p).getroot()
        except Exception as e:  # noqa: BLE001
            errs.append("%s: unreadable (%s)" % (xml, e))
            continue
        elem = root if root.tag == "Elem" else root.find(".//Elem")
        image = elem.findtext("Image", "")
        base = image.split(".png")[0]
        if not os.path.isfile(os.path.join(ELEM_GFX_DIR, image)):
            errs.append("%s: picture %s missing" % (xml, image))
        errs += check_shape(os.path.join(ELEM_GFX_DIR, base + ".plist"), base)
        nxt = elem.findtext("NextXML")
        if nxt and not os.path.isfile(os.path.join(ELEM_XML_DIR, nxt)):
            errs.append("%s: NextXML %s missing" % (xml, nxt))
        for a in elem.iter("Anim"):
            errs += check_sheet(os.path.join(ANIM_DIR, a.findtext("PlistName")), a.findtext("Format"),
                                int(a.findtext("FramesCount")))
    if not os.path.isfile(os.path.join(ELEM_XML_DIR, "elem_pomme.xml")):
        errs.append("elem_pomme.xml missing")
    return errs
