"""Drawing helpers for the picture generator: cairo surfaces, shapes, soft shadows,
text in the game font, PNG writing, sprite-sheet packing and body-shape files.

Used by every module of assets-src/gfx/ (and free for any other picture generator).
All drawing is in pixels with y growing DOWN (cairo's convention); the helpers that
write game data (shape files) convert to the game's y-up convention themselves.
"""
import io
import math
import os
import random
import sys

import cairo
import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(HERE)
sys.path.insert(0, SRC)
import palette as P  # noqa: E402

ROOT = os.path.dirname(SRC)
ASSETS = os.path.join(ROOT, "assets")
FONT_FILE = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
FONT_FACE = "Comfortaa"

WRITTEN = []  # every file written by this run, relative to assets/


def rgb(c):
    return P.rgb(c)


def rgba(c, a=1.0):
    return P.rgba(c, a)


# ---------------------------------------------------------------- surfaces

def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    return s, c


def out_path(rel):
    p = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    return p


def to_pil(s):
    """Cairo ARGB32 (premultiplied) surface -> PIL RGBA image (straight alpha)."""
    s.flush()
    w, h = s.get_width(), s.get_height()
    a = np.ndarray((h, s.get_stride() // 4, 4), dtype=np.uint8, buffer=s.get_data())[:, :w, :]
    b, g, r, al = [a[:, :, i].astype(np.float32) for i in range(4)]
    with np.errstate(divide="ignore", invalid="ignore"):
        k = np.where(al > 0, 255.0 / al, 0.0)
    out = np.stack([np.clip(r * k + 0.5, 0, 255), np.clip(g * k + 0.5, 0, 255),
                    np.clip(b * k + 0.5, 0, 255), al], axis=2).astype(np.uint8)
    out[al == 0] = 0
    return Image.fromarray(out, "RGBA")


def from_pil(img):
    """PIL RGBA image -> cairo surface (premultiplied)."""
    img = img.convert("RGBA")
    a = np.asarray(img).astype(np.float32)
    al = a[:, :, 3:4] / 255.0
    pre = np.concatenate([a[:, :, 2:3] * al, a[:, :, 1:2] * al, a[:, :, 0:1] * al, a[:, :, 3:4]], axis=2)
    pre = np.ascontiguousarray(np.clip(pre + 0.5, 0, 255).astype(np.uint8))
    h, w = pre.shape[:2]
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = s.get_stride()
    buf = np.ndarray((h, stride // 4, 4), dtype=np.uint8, buffer=s.get_data())
    buf[:, :w, :] = pre
    s.mark_dirty()
    return s


def save(s, rel, opaque=False, palette=False):
    """Writes a surface (or PIL image) as an optimised PNG under assets/. palette: store it with
    256 colours (flat art such as animation sheets keeps its look at a fraction of the size)."""
    img = s if isinstance(s, Image.Image) else to_pil(s)
    if opaque:
        img = img.convert("RGB")
    if palette:
        img = img.convert("RGBA").quantize(colors=256, method=Image.Quantize.FASTOCTREE)
    p = out_path(rel)
    bio = io.BytesIO()
    img.save(bio, "PNG", optimize=True)
    data = bio.getvalue()
    if not (os.path.exists(p) and open(p, "rb").read() == data):
        with open(p, "wb") as f:
            f.write(data)
    WRITTEN.append(rel)
    return p


def write_text(rel, text):
    p = out_path(rel)
    data = text.encode("utf-8")
    if not (os.path.exists(p) and open(p, "rb").read() == data):
        with open(p, "wb") as f:
            f.write(data)
    WRITTEN.append(rel)


# ---------------------------------------------------------------- paths

def rrect(c, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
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
    c.close_path()


def circle(c, cx, cy, r):
    c.new_sub_path()
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.close_path()


def poly(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    c.close_path()


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_poly(c, pts, r):
    """A closed polygon with its corners rounded by radius r."""
    n = len(pts)
    c.new_sub_path()
    for i in range(n):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1 = math.hypot(*v1) or 1
        l2 = math.hypot(*v2) or 1
        rr = min(r, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * rr, p1[1] + v1[1] / l1 * rr)
        b = (p1[0] + v2[0] / l2 * rr, p1[1] + v2[1] / l2 * rr)
        if i == 0:
            c.move_to(*a)
        else:
            c.line_to(*a)
        c.curve_to(p1[0], p1[1], p1[0], p1[1], b[0], b[1])
    c.close_path()


# ---------------------------------------------------------------- paints

def lin(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for off, col, *a in stops:
        g.add_color_stop_rgba(off, *rgba(col, a[0] if a else 1.0))
    return g


def rad(cx, cy, r0, r1, stops, fx=None, fy=None):
    g = cairo.RadialGradient(cx if fx is None else fx, cy if fy is None else fy, r0, cx, cy, r1)
    for off, col, *a in stops:
        g.add_color_stop_rgba(off, *rgba(col, a[0] if a else 1.0))
    return g


def fill(c, paint, preserve=False):
    if isinstance(paint, str):
        c.set_source_rgba(*rgba(paint))
    elif isinstance(paint, tuple):
        c.set_source_rgba(*(rgba(paint[0], paint[1]) if isinstance(paint[0], str) else paint))
    else:
        c.set_source(paint)
    if preserve:
        c.fill_preserve()
    else:
        c.fill()


def stroke(c, col, width, alpha=1.0, preserve=False):
    c.set_source_rgba(*rgba(col, alpha))
    c.set_line_width(width)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    if preserve:
        c.stroke_preserve()
    else:
        c.stroke()


def fill_outline(c, paint, outline=P.OUTLINE, width=4, alpha=1.0):
    """Fills the current path, then strokes it with the rounded dark outline of the game."""
    fill(c, paint, preserve=True)
    stroke(c, outline, width, alpha)


# ---------------------------------------------------------------- blur and shadows

def _box_blur(a, r):
    if r < 1:
        return a
    k = 2 * r + 1
    pad = np.pad(a, ((0, 0), (r + 1, r)), mode="constant")
    cs = np.cumsum(pad, axis=1)
    a = (cs[:, k:] - cs[:, :-k]) / k
    pad = np.pad(a, ((r + 1, r), (0, 0)), mode="constant")
    cs = np.cumsum(pad, axis=0)
    return (cs[k:, :] - cs[:-k, :]) / k


def blur_surface(s, radius):
    """Returns a blurred copy of a surface (three box passes, close to a gaussian)."""
    s.flush()
    w, h = s.get_width(), s.get_height()
    a = np.ndarray((h, s.get_stride() // 4, 4), dtype=np.uint8, buffer=s.get_data())[:, :w, :].astype(np.float64)
    r = max(1, int(radius / 2))
    out = np.empty_like(a)
    for ch in range(4):
        x = a[:, :, ch]
        for _ in range(3):
            x = _box_blur(x, r)
        out[:, :, ch] = x
    out = np.clip(out + 0.5, 0, 255).astype(np.uint8)
    o = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    buf = np.ndarray((h, o.get_stride() // 4, 4), dtype=np.uint8, buffer=o.get_data())
    buf[:, :w, :] = out
    o.mark_dirty()
    return o


def soft_shadow(c, w, h, path_fn, dx=0, dy=6, radius=10, alpha=0.45, col=P.SHADOW):
    """Paints a blurred shadow of the path drawn by path_fn(ctx) onto c."""
    s, sc = surface(w, h)
    sc.translate(dx, dy)
    path_fn(sc)
    sc.set_source_rgba(*rgba(col, alpha))
    sc.fill()
    b = blur_surface(s, radius)
    c.save()
    c.identity_matrix()
    c.set_source_surface(b, 0, 0)
    c.paint()
    c.restore()


def glow(c, w, h, path_fn, col, radius=12, alpha=0.8):
    soft_shadow(c, w, h, path_fn, 0, 0, radius, alpha, col)


def blit(c, s, x, y, alpha=1.0):
    c.save()
    c.set_source_surface(s, x, y)
    c.paint_with_alpha(alpha)
    c.restore()


# ---------------------------------------------------------------- text

def font(c, size):
    c.select_font_face(FONT_FACE, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)


def text_extents(c, text, size):
    font(c, size)
    return c.text_extents(text)


def text_path(c, text, cx, cy, size, anchor="center"):
    """Adds the outline of text to the path, centred on (cx, cy) (or left/right aligned)."""
    font(c, size)
    e = c.text_extents(text)
    fe = c.font_extents()
    if anchor == "center":
        x = cx - e.width / 2 - e.x_bearing
    elif anchor == "left":
        x = cx - e.x_bearing
    else:
        x = cx - e.width - e.x_bearing
    y = cy - e.height / 2 - e.y_bearing
    c.move_to(x, y)
    c.text_path(text)
    return e


def fit_size(c, text, size, max_w):
    e = text_extents(c, text, size)
    if e.width > max_w:
        size = size * max_w / e.width
    return size


def fancy_text(c, text, cx, cy, size, fill_paint=P.TEXT, outline=P.OUTLINE, ow=None,
               shadow=True, w=None, h=None, max_w=None):
    """Game-style text: soft drop shadow, dark rounded outline, then the fill."""
    if max_w:
        size = fit_size(c, text, size, max_w)
    ow = ow if ow is not None else max(2.0, size * 0.14)
    if shadow and w and h:
        def pf(sc):
            sc.set_matrix(c.get_matrix())
            text_path(sc, text, cx, cy + size * 0.06, size)
            sc.set_line_width(ow * 2)
            sc.set_line_join(cairo.LINE_JOIN_ROUND)
            sc.stroke_preserve()
        soft_shadow(c, w, h, pf, 0, size * 0.05, max(2, size * 0.12), 0.5)
    c.new_path()
    text_path(c, text, cx, cy, size)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    stroke(c, outline, ow * 2, preserve=True)
    fill(c, fill_paint)
    return size


# ---------------------------------------------------------------- random

def rng(seed):
    return random.Random(seed)


# ---------------------------------------------------------------- sprite sheets

def _plist_header():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n')


def _shelf_pack(sizes, pad, max_w):
    """Shelf packing, tallest first, rows at most max_w wide: (rects, canvas width, height)."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    rects = [None] * len(sizes)
    x = y = pad
    shelf_h = 0
    width = pad
    for i in order:
        w, h = sizes[i]
        if x + w + pad > max_w and x > pad:
            x = pad
            y += shelf_h + pad
            shelf_h = 0
        rects[i] = (x, y, w, h)
        x += w + pad
        width = max(width, x)
        shelf_h = max(shelf_h, h)
    return rects, width - pad, y + shelf_h


def _pack(sizes, pad, max_w):
    """The smallest canvas at most 2048 high of the shelf packings at every row width up to max_w
    (ties go to the wider rows, which is the plain packing at max_w): a 2048-wide row of equal
    frames can leave most of its last shelf empty where a narrower row fills every shelf."""
    widest = max(w for w, h in sizes) + 2 * pad
    best = None
    mw = max_w
    while mw >= widest:
        rects, W, H = _shelf_pack(sizes, pad, mw)
        if H <= 2048 and (best is None or W * H < best[1] * best[2]):
            best = (rects, W, H)
        # every row width from W + pad to mw packs the same frames the same way
        mw = min(mw, W + pad) - 1
    assert best, "frames too big for a 2048 x 2048 sheet"
    return best


def _trim_box(img):
    """The box (left, top, right, bottom) around the picture's pixels that are not fully
    transparent; a fully transparent picture keeps one pixel."""
    box = img.getchannel("A").getbbox()
    return box if box else (0, 0, 1, 1)


def write_sheet(plist_rel, frame_names, drawings, mapping=None, pad=2, max_w=2048, palette=True,
                trim=False):
    """Packs drawings (PIL images or cairo surfaces) into one texture beside the plist.

    frame_names: every frame name the game asks for, in order.
    mapping: for each frame name the index of its drawing (frames may share a drawing);
             default one drawing per frame.
    trim: store only each drawing's box of pixels that are not fully transparent; the frame
          keeps the drawing's size as its source size and says where the box lies in it (offset,
          sourceColorRect), so a sprite shows exactly the same picture.
    Frames are never rotated. The canvas is trimmed to the packed frames (no power-of-two
    rounding), with the row width that gives the smallest canvas.
    """
    imgs = [d if isinstance(d, Image.Image) else to_pil(d) for d in drawings]
    if mapping is None:
        mapping = list(range(len(frame_names)))
    assert len(mapping) == len(frame_names)
    full = [im.size for im in imgs]
    boxes = [_trim_box(im) if trim else (0, 0) + im.size for im in imgs]
    pieces = [im.crop(b) if b != (0, 0) + im.size else im for im, b in zip(imgs, boxes)]
    rects, W, H = _pack([im.size for im in pieces], pad, max_w)
    # The canvas ends where the frames do: a power-of-two canvas left up to three quarters of a
    # 2048 x 2048 sheet empty, and every byte of it is decoded and kept in memory.
    assert W <= 2048 and H <= 2048, "sheet %s too big: %dx%d" % (plist_rel, W, H)
    sheet = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    for i, im in enumerate(pieces):
        sheet.paste(im, rects[i][:2])
    png_rel = os.path.splitext(plist_rel)[0] + ".png"
    save(sheet, png_rel, palette=palette)
    out = [_plist_header(), "<dict>\n\t<key>frames</key>\n\t<dict>\n"]
    for name, di in zip(frame_names, mapping):
        x, y, w, h = rects[di]
        l, t = boxes[di][:2]
        sw, sh = full[di]
        # where the centre of the stored box lies from the centre of the drawing, y up
        ox, oy = fmt_num(l + w / 2.0 - sw / 2.0), fmt_num(sh / 2.0 - (t + h / 2.0))
        out.append("\t\t<key>%s</key>\n\t\t<dict>\n" % name)
        out.append("\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n" % (x, y, w, h))
        out.append("\t\t\t<key>offset</key>\n\t\t\t<string>{%s,%s}</string>\n" % (ox, oy))
        out.append("\t\t\t<key>rotated</key>\n\t\t\t<false/>\n")
        out.append("\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n" % (l, t, w, h))
        out.append("\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n" % (sw, sh))
        out.append("\t\t</dict>\n")
    out.append("\t</dict>\n\t<key>metadata</key>\n\t<dict>\n")
    out.append("\t\t<key>format</key>\n\t\t<integer>2</integer>\n")
    out.append("\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n" % (W, H))
    out.append("\t\t<key>textureFileName</key>\n\t\t<string>%s</string>\n" % os.path.basename(png_rel))
    out.append("\t</dict>\n</dict>\n</plist>\n")
    write_text(plist_rel, "".join(out))


def frame_map(n_frames, n_drawings):
    """Spreads n_frames evenly over n_drawings (frame i -> drawing index)."""
    return [min(n_drawings - 1, (i * n_drawings) // n_frames) for i in range(n_frames)]


# ---------------------------------------------------------------- body-shape files

def fmt_num(v):
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def write_shape_file(rel, bodies, ptm=140):
    """bodies: list of (name, anchor (ax, ay), fixtures); a fixture is a dict with
    density, friction, restitution, and 'polygons' (lists of (x, y) pixel points, y up,
    relative to the body origin, counter-clockwise, 3..8 points) or 'circle' (r, (x, y))."""
    out = [_plist_header(), "<dict>\n\t<key>bodies</key>\n\t<dict>\n"]
    for name, (ax, ay), fixtures in bodies:
        out.append("\t\t<key>%s</key>\n\t\t<dict>\n" % name)
        out.append("\t\t\t<key>anchorpoint</key>\n\t\t\t<string>{%s,%s}</string>\n" % (fmt_num(ax), fmt_num(ay)))
        out.append("\t\t\t<key>fixtures</key>\n\t\t\t<array>\n")
        for fx in fixtures:
            out.append("\t\t\t\t<dict>\n")
            for k, default in (("density", 1.0), ("friction", 0.5), ("restitution", 0.2)):
                out.append("\t\t\t\t\t<key>%s</key>\n\t\t\t\t\t<real>%s</real>\n" % (k, fmt_num(fx.get(k, default))))
            for k, default in (("filter_categoryBits", 1), ("filter_groupIndex", 0),
                               ("filter_maskBits", 65535), ("isSensor", 0)):
                out.append("\t\t\t\t\t<key>%s</key>\n\t\t\t\t\t<integer>%d</integer>\n" % (k, fx.get(k, default)))
            out.append("\t\t\t\t\t<key>userdataCbValue</key>\n\t\t\t\t\t<integer>0</integer>\n")
            if "circle" in fx:
                r, (x, y) = fx["circle"]
                out.append("\t\t\t\t\t<key>fixture_type</key>\n\t\t\t\t\t<string>CIRCLE</string>\n")
                out.append("\t\t\t\t\t<key>circle</key>\n\t\t\t\t\t<dict>\n")
                out.append("\t\t\t\t\t\t<key>radius</key>\n\t\t\t\t\t\t<real>%s</real>\n" % fmt_num(r))
                out.append("\t\t\t\t\t\t<key>position</key>\n\t\t\t\t\t\t<string>{%s,%s}</string>\n"
                           % (fmt_num(x), fmt_num(y)))
                out.append("\t\t\t\t\t</dict>\n")
            else:
                out.append("\t\t\t\t\t<key>fixture_type</key>\n\t\t\t\t\t<string>POLYGON</string>\n")
                out.append("\t\t\t\t\t<key>polygons</key>\n\t\t\t\t\t<array>\n")
                for pg in fx["polygons"]:
                    check_polygon(pg)
                    out.append("\t\t\t\t\t\t<array>\n")
                    for x, y in pg:
                        out.append("\t\t\t\t\t\t\t<string>{%s,%s}</string>\n" % (fmt_num(x), fmt_num(y)))
                    out.append("\t\t\t\t\t\t</array>\n")
                out.append("\t\t\t\t\t</array>\n")
            out.append("\t\t\t\t</dict>\n")
        out.append("\t\t\t</array>\n\t\t</dict>\n")
    out.append("\t</dict>\n\t<key>metadata</key>\n\t<dict>\n")
    out.append("\t\t<key>format</key>\n\t\t<integer>1</integer>\n")
    out.append("\t\t<key>ptm_ratio</key>\n\t\t<real>%s</real>\n" % fmt_num(ptm))
    out.append("\t</dict>\n</dict>\n</plist>\n")
    write_text(rel, "".join(out))


def poly_area(pg):
    a = 0.0
    for i in range(len(pg)):
        x0, y0 = pg[i]
        x1, y1 = pg[(i + 1) % len(pg)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def check_polygon(pg):
    """A polygon the physics accepts: 3..8 points, counter-clockwise (y up), convex, not flat."""
    assert 3 <= len(pg) <= 8, "polygon with %d points" % len(pg)
    assert poly_area(pg) > 4.0, "polygon is flat or clockwise: %r" % (pg,)
    n = len(pg)
    for i in range(n):
        ax, ay = pg[i]
        bx, by = pg[(i + 1) % n]
        cx, cy = pg[(i + 2) % n]
        cr = (bx - ax) * (cy - by) - (by - ay) * (cx - bx)
        assert cr > 1e-6, "polygon not strictly convex: %r" % (pg,)
