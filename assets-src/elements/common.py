"""Shared helpers of the element generator: output paths, cairo drawing helpers, sprite-sheet
packing, and writers for the shape files and sheet property lists the game reads.

Used by elements.py (pictures, shapes, element files, animation sheets) and backgrounds.py.
"""
import math
import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..")))
import palette as P  # noqa: E402  (shared colours of the art pack)

ASSETS = os.path.join(ROOT, "assets")
GROUP = os.path.join(ASSETS, "FromEditor", "XANU_LIVE")
ELEM_XML_DIR = os.path.join(GROUP, "XMLDatas", "Elements")
ELEM_GFX_DIR = os.path.join(GROUP, "GFX", "Elements")
ANIM_DIR = os.path.join(ELEM_GFX_DIR, "Animations")
ELEM_SFX_DIR = os.path.join(GROUP, "SFX", "Elements")
PTM = 140.0

rgb, rgba, mix = P.rgb, P.rgba, P.mix


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)


def write_text(path, text):
    """Write only when the content changes, so a rebuild leaves untouched files alone."""
    ensure_dir(os.path.dirname(path))
    data = text.encode("utf-8")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def save_png(surface, path):
    ensure_dir(os.path.dirname(path))
    tmp = path + ".tmp"
    surface.write_to_png(tmp)
    if os.path.exists(path):
        with open(path, "rb") as a, open(tmp, "rb") as b:
            if a.read() == b.read():
                os.remove(tmp)
                return
    os.replace(tmp, path)


# ---------------------------------------------------------------- drawing helpers

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, c


def set_col(c, colour, alpha=1.0):
    c.set_source_rgba(*rgba(colour, alpha))


def rrect(c, x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def ellipse(c, cx, cy, rx, ry):
    c.save()
    c.translate(cx, cy)
    c.scale(max(rx, 0.01), max(ry, 0.01))
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()


def poly(c, pts, close=True):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    if close:
        c.close_path()


def smooth_poly(c, pts, tension=0.5):
    """Closed Catmull-Rom curve through the points (soft organic outlines)."""
    n = len(pts)
    c.move_to(*pts[0])
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        c.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    c.close_path()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for t, col, *a in stops:
        g.add_color_stop_rgba(t, *rgba(col, a[0] if a else 1.0))
    return g


def lgrad(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for t, col, *a in stops:
        g.add_color_stop_rgba(t, *rgba(col, a[0] if a else 1.0))
    return g


def rgrad(cx, cy, r, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, 0, cx, cy, r)
    for t, col, *a in stops:
        g.add_color_stop_rgba(t, *rgba(col, a[0] if a else 1.0))
    return g


def fill_stroke(c, fill, outline=P.OUTLINE, width=2.5, alpha=0.85):
    """Fill the current path with a colour or gradient, then draw the soft dark outline."""
    if isinstance(fill, str):
        set_col(c, fill)
    else:
        c.set_source(fill)
    c.fill_preserve()
    if outline:
        set_col(c, outline, alpha)
        c.set_line_width(width)
        c.stroke()
    else:
        c.new_path()


def highlight(c, cx, cy, rx, ry, alpha=0.45, colour="#ffffff"):
    ellipse(c, cx, cy, rx, ry)
    c.set_source(rgrad(cx, cy, max(rx, ry), [(0, colour, alpha), (1, colour, 0.0)]))
    c.fill()


def eye(c, cx, cy, r, look=(0.0, 0.0), lid=0.0, iris=None, closed_style="arc", lid_colour=P.OWL_BODY):
    """A round cartoon eye. lid 0 = open, 1 = closed (drawn as a lash line)."""
    if lid >= 0.95:
        set_col(c, P.OUTLINE)
        c.set_line_width(max(1.5, r * 0.28))
        if closed_style == "arc":
            c.arc(cx, cy - r * 0.2, r * 0.8, math.radians(20), math.radians(160))
        else:
            c.move_to(cx - r * 0.8, cy)
            c.line_to(cx + r * 0.8, cy)
        c.stroke()
        return
    ellipse(c, cx, cy, r, r)
    fill_stroke(c, rgrad(cx - r * 0.3, cy - r * 0.3, r * 1.3, [(0, "#ffffff"), (1, P.OWL_EYE)]),
                width=max(1.2, r * 0.16))
    px, py = cx + look[0] * r * 0.35, cy + look[1] * r * 0.35
    if iris:
        ellipse(c, px, py, r * 0.62, r * 0.62)
        set_col(c, iris)
        c.fill()
    ellipse(c, px, py, r * 0.38, r * 0.38)
    set_col(c, P.OUTLINE)
    c.fill()
    ellipse(c, px - r * 0.15, py - r * 0.18, r * 0.13, r * 0.13)
    set_col(c, "#ffffff")
    c.fill()
    if lid > 0.02:
        # upper eyelid in the creature's skin colour, coming down over the eye
        c.save()
        ellipse(c, cx, cy, r * 1.02, r * 1.02)
        c.clip()
        c.rectangle(cx - r * 1.2, cy - r * 1.1, r * 2.4, r * 2.2 * lid)
        set_col(c, lid_colour)
        c.fill()
        set_col(c, P.OUTLINE, 0.8)
        c.set_line_width(max(1.0, r * 0.14))
        c.move_to(cx - r * 1.1, cy - r * 1.1 + r * 2.2 * lid)
        c.line_to(cx + r * 1.1, cy - r * 1.1 + r * 2.2 * lid)
        c.stroke()
        c.restore()


def x_eye(c, cx, cy, r):
    set_col(c, P.OUTLINE)
    c.set_line_width(max(1.6, r * 0.3))
    c.move_to(cx - r * 0.7, cy - r * 0.7)
    c.line_to(cx + r * 0.7, cy + r * 0.7)
    c.move_to(cx + r * 0.7, cy - r * 0.7)
    c.line_to(cx - r * 0.7, cy + r * 0.7)
    c.stroke()


def spiral_eye(c, cx, cy, r, phase=0.0):
    ellipse(c, cx, cy, r, r)
    fill_stroke(c, "#ffffff", width=max(1.2, r * 0.16))
    set_col(c, P.OUTLINE)
    c.set_line_width(max(1.0, r * 0.16))
    a = phase
    c.move_to(cx, cy)
    for i in range(1, 40):
        t = i / 40.0
        c.line_to(cx + math.cos(a + t * 12) * r * 0.8 * t, cy + math.sin(a + t * 12) * r * 0.8 * t)
    c.stroke()


def star_shape(c, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    poly(c, pts)


def little_star(c, cx, cy, r, alpha=1.0):
    star_shape(c, cx, cy, r, r * 0.45)
    c.set_source(rgrad(cx, cy, r, [(0, P.GOLD_LIGHT, alpha), (1, P.GOLD, alpha)]))
    c.fill_preserve()
    set_col(c, P.GOLD_DARK, alpha * 0.9)
    c.set_line_width(1.2)
    c.stroke()


def wood_grain(c, x, y, w, h, seed=1, lines=3, alpha=0.35):
    """A few soft wavy grain lines inside a board (drawn over its fill, clipped by the caller)."""
    set_col(c, P.WOOD_DARK, alpha)
    c.set_line_width(1.4)
    for i in range(lines):
        yy = y + h * (i + 1) / (lines + 1)
        c.move_to(x + 4, yy)
        k = 0
        xx = x + 4
        while xx < x + w - 4:
            xx2 = min(x + w - 4, xx + 30)
            amp = 1.5 * math.sin(seed * 1.7 + i * 2.1 + k)
            c.curve_to(xx + 10, yy + amp, xx2 - 10, yy - amp, xx2, yy)
            xx = xx2
            k += 1
        c.stroke()


# ---------------------------------------------------------------- plists

def _fmt(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(x, y):
    return "{%s,%s}" % (_fmt(x), _fmt(y))


PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n<plist version="1.0">\n')


def sheet_plist(frames, texture_name, size):
    """frames: ordered list of (frame name, (x, y, w, h)). Cocos2d sheet format 2, never rotated."""
    out = [PLIST_HEAD, "<dict>\n  <key>frames</key>\n  <dict>\n"]
    for name, (x, y, w, h) in frames:
        out.append("    <key>%s</key>\n    <dict>\n" % name)
        out.append("      <key>frame</key>\n      <string>{{%d,%d},{%d,%d}}</string>\n" % (x, y, w, h))
        out.append("      <key>offset</key>\n      <string>{0,0}</string>\n")
        out.append("      <key>rotated</key>\n      <false/>\n")
        out.append("      <key>sourceColorRect</key>\n      <string>{{0,0},{%d,%d}}</string>\n" % (w, h))
        out.append("      <key>sourceSize</key>\n      <string>{%d,%d}</string>\n" % (w, h))
        out.append("    </dict>\n")
    out.append("  </dict>\n  <key>metadata</key>\n  <dict>\n")
    out.append("    <key>format</key>\n    <integer>2</integer>\n")
    out.append("    <key>size</key>\n    <string>{%d,%d}</string>\n" % size)
    out.append("    <key>textureFileName</key>\n    <string>%s</string>\n" % texture_name)
    out.append("  </dict>\n</dict>\n</plist>\n")
    return "".join(out)


def shape_plist(bodies):
    """bodies: ordered list of (name, anchor (ax, ay), fixtures). A fixture is a dict with
    density, friction, restitution, sensor, and either 'polygons' (lists of (x, y) points in
    pixels relative to the body origin, y up) or 'circle' ((cx, cy), radius)."""
    out = [PLIST_HEAD, "<dict>\n  <key>bodies</key>\n  <dict>\n"]
    for name, anchor, fixtures in bodies:
        out.append("    <key>%s</key>\n    <dict>\n" % name)
        out.append("      <key>anchorpoint</key>\n      <string>%s</string>\n" % pt(*anchor))
        out.append("      <key>fixtures</key>\n      <array>\n")
        for fx in fixtures:
            out.append("        <dict>\n")
            out.append("          <key>density</key>\n          <real>%s</real>\n" % _fmt(fx["density"]))
            out.append("          <key>filter_categoryBits</key>\n          <integer>%d</integer>\n"
                       % fx.get("category", 1))
            out.append("          <key>filter_groupIndex</key>\n          <integer>%d</integer>\n"
                       % fx.get("group", 0))
            out.append("          <key>filter_maskBits</key>\n          <integer>%d</integer>\n"
                       % fx.get("mask", 65535))
            out.append("          <key>friction</key>\n          <real>%s</real>\n" % _fmt(fx["friction"]))
            out.append("          <key>isSensor</key>\n          <integer>%d</integer>\n"
                       % (1 if fx.get("sensor") else 0))
            out.append("          <key>restitution</key>\n          <real>%s</real>\n"
                       % _fmt(fx["restitution"]))
            out.append("          <key>userdataCbValue</key>\n          <integer>0</integer>\n")
            if "circle" in fx:
                (cx, cy), r = fx["circle"]
                out.append("          <key>fixture_type</key>\n          <string>CIRCLE</string>\n")
                out.append("          <key>circle</key>\n          <dict>\n")
                out.append("            <key>position</key>\n            <string>%s</string>\n" % pt(cx, cy))
                out.append("            <key>radius</key>\n            <real>%s</real>\n" % _fmt(r))
                out.append("          </dict>\n")
            else:
                out.append("          <key>fixture_type</key>\n          <string>POLYGON</string>\n")
                out.append("          <key>polygons</key>\n          <array>\n")
                for pg in fx["polygons"]:
                    out.append("            <array>\n")
                    for (x, y) in pg:
                        out.append("              <string>%s</string>\n" % pt(x, y))
                    out.append("            </array>\n")
                out.append("          </array>\n")
            out.append("        </dict>\n")
        out.append("      </array>\n    </dict>\n")
    out.append("  </dict>\n  <key>metadata</key>\n  <dict>\n")
    out.append("    <key>format</key>\n    <integer>1</integer>\n")
    out.append("    <key>ptm_ratio</key>\n    <real>%s</real>\n" % _fmt(PTM))
    out.append("  </dict>\n</dict>\n</plist>\n")
    return "".join(out)


def polygon_ok(pts):
    """What the physics side accepts: 3 to 8 points, convex, counter-clockwise, positive area,
    no two points closer than a pixel, no three in a row."""
    n = len(pts)
    if n < 3 or n > 8:
        return False
    area = 0.0
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        area += x0 * y1 - x1 * y0
        if math.hypot(x1 - x0, y1 - y0) < 1.0:
            return False
    if area <= 1.0:
        return False
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        cx, cy = pts[(i + 2) % n]
        cross = (bx - ax) * (cy - by) - (by - ay) * (cx - bx)
        if cross <= 0.05:
            return False
    return True


# ---------------------------------------------------------------- sheet packing

def pack_sheet(drawings, frame_map, frame_name_fmt, sheet_base, out_dir, pad=2):
    """Pack distinct drawings (cairo surfaces of equal size) into one sheet; frame k (1-based)
    uses drawing frame_map[k-1]. Writes sheet_base.png and sheet_base.plist into out_dir."""
    w, h = drawings[0].get_width(), drawings[0].get_height()
    n = len(drawings)
    cols = max(1, min(n, int(2040 // (w + pad))))
    rows = (n + cols - 1) // cols
    sw = cols * (w + pad) + pad
    sh = rows * (h + pad) + pad
    if sw > 2048 or sh > 2048:
        raise SystemExit("sheet %s would be %dx%d" % (sheet_base, sw, sh))
    sheet, c = surface(sw, sh)
    rects = []
    for i, d in enumerate(drawings):
        x = pad + (i % cols) * (w + pad)
        y = pad + (i // cols) * (h + pad)
        c.set_source_surface(d, x, y)
        c.paint()
        rects.append((x, y, w, h))
    save_png(sheet, os.path.join(out_dir, sheet_base + ".png"))
    frames = [(frame_name_fmt % (k + 1), rects[idx]) for k, idx in enumerate(frame_map)]
    write_text(os.path.join(out_dir, sheet_base + ".plist"),
               sheet_plist(frames, sheet_base + ".png", (sw, sh)))
    return sheet
