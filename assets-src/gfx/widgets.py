"""Buttons and small icons of the game: one drawing per button face, written in the three
looks the widgets ask for (base + "_up.png", "_dw.png" pressed, "_lk.png" locked).

Used by the screen modules of assets-src/gfx/.
"""
import math

import numpy as np
from PIL import Image

from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, rounded_poly, lin, rad, fill,
                    stroke, fill_outline, soft_shadow, to_pil, from_pil, star_points, fancy_text,
                    blit)

# colour schemes of button faces: (light, mid, dark)
GOLD = (P.GOLD_LIGHT, P.GOLD, P.GOLD_DARK)
APPLE = (P.APPLE_LIGHT, P.APPLE, P.APPLE_DARK)
LEAF = (P.LEAF_LIGHT, P.LEAF, P.LEAF_DARK)
NIGHT = (P.NIGHT_HAZE, P.NIGHT_LIGHT, P.NIGHT)
WOOD = (P.WOOD_LIGHT, P.WOOD, P.WOOD_DARK)
ORANGE = ("#ffc06a", P.ORANGE, "#b85a14")


# ---------------------------------------------------------------- icons (drawn centred on 0,0, size ~ 1 = 50 px)

def icon_arrow(c, s, direction=-1):
    """A fat rounded arrow pointing left (direction -1) or right (1)."""
    d = direction
    pts = [(-d * 22 * s, -9 * s), (0, -9 * s), (0, -22 * s), (d * 24 * s, 0), (0, 22 * s), (0, 9 * s),
           (-d * 22 * s, 9 * s)]
    rounded_poly(c, pts, 4 * s)


def icon_play(c, s):
    rounded_poly(c, [(-14 * s, -20 * s), (22 * s, 0), (-14 * s, 20 * s)], 5 * s)


def icon_pause(c, s):
    rrect(c, -17 * s, -19 * s, 12 * s, 38 * s, 4 * s)
    rrect(c, 5 * s, -19 * s, 12 * s, 38 * s, 4 * s)


def icon_grid(c, s):
    for i in range(3):
        for j in range(3):
            rrect(c, (-21 + i * 15) * s, (-21 + j * 15) * s, 12 * s, 12 * s, 3 * s)


def icon_reload(c, k, col):
    """A circular arrow (restart), stroked: outline first, then the colour."""
    a0, a1 = math.radians(-20), math.radians(250)
    for colour, wdt in ((P.OUTLINE, 15), (col, 8)):
        c.new_sub_path()
        c.arc(0, 2 * k, 16 * k, a0, a1)
        stroke(c, colour, wdt * k)
    cx, cy = 16 * k * math.cos(a0), 2 * k + 16 * k * math.sin(a0)
    tri = [(cx - 11 * k, cy - 2 * k), (cx + 11 * k, cy - 2 * k), (cx, cy + 12 * k)]
    poly(c, tri)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 1.0))
    c.set_line_width(6 * k)
    c.set_line_join(1)
    c.stroke_preserve()
    fill(c, col)


def icon_check(c, s):
    pts = [(-22 * s, 0), (-13 * s, -9 * s), (-5 * s, -1 * s), (14 * s, -21 * s), (23 * s, -12 * s), (-5 * s, 17 * s)]
    rounded_poly(c, pts, 3 * s)


def icon_next(c, s):
    for dx in (-12, 8):
        rounded_poly(c, [((dx - 10) * s, -20 * s), ((dx + 14) * s, 0), ((dx - 10) * s, 20 * s)], 4 * s)


def icon_speaker(c, s):
    poly(c, [(-22 * s, -8 * s), (-12 * s, -8 * s), (2 * s, -20 * s), (2 * s, 20 * s), (-12 * s, 8 * s),
             (-22 * s, 8 * s)])


def icon_waves(c, s, col, width):
    for r in (10, 19):
        c.new_sub_path()
        c.arc(4 * s, 0, r * s, math.radians(-45), math.radians(45))
        stroke(c, col, width * s)


def icon_cross(c, s, cx, cy, r, col, width):
    c.move_to(cx - r * s, cy - r * s)
    c.line_to(cx + r * s, cy + r * s)
    c.move_to(cx + r * s, cy - r * s)
    c.line_to(cx - r * s, cy + r * s)
    stroke(c, col, width * s)


def icon_gear(c, s):
    n = 8
    pts = []
    for i in range(n * 4):
        a = i * 2 * math.pi / (n * 4)
        r = 22 if (i % 4) in (0, 1) else 16
        pts.append((r * s * math.cos(a + 0.2), r * s * math.sin(a + 0.2)))
    poly(c, pts)
    c.new_sub_path()
    c.arc_negative(0, 0, 7 * s, 2 * math.pi, 0)
    c.close_path()


def icon_download(c, s):
    pts = [(-8 * s, -22 * s), (8 * s, -22 * s), (8 * s, -2 * s), (18 * s, -2 * s), (0, 16 * s), (-18 * s, -2 * s),
           (-8 * s, -2 * s)]
    rounded_poly(c, pts, 3 * s)
    rrect(c, -20 * s, 18 * s, 40 * s, 6 * s, 3 * s)


def icon_skip(c, s):
    for dx in (-16, 2):
        rounded_poly(c, [(dx * s, -18 * s), ((dx + 18) * s, 0), (dx * s, 18 * s)], 3 * s)
    rrect(c, 20 * s, -18 * s, 6 * s, 36 * s, 2 * s)


def icon_globe(c, s, col, width):
    circle(c, 0, 0, 24 * s)
    stroke(c, col, width * s)
    ellipse(c, 0, 0, 10 * s, 24 * s)
    stroke(c, col, width * s)
    for y in (-11, 0, 11):
        hw = math.sqrt(max(0, 24 ** 2 - y ** 2))
        c.move_to(-hw * s, y * s)
        c.line_to(hw * s, y * s)
    stroke(c, col, width * s)


def padlock(c, cx, cy, s):
    """A golden padlock, drawn on top of locked looks."""
    c.save()
    c.translate(cx, cy)
    c.new_sub_path()
    c.arc(0, -6 * s, 11 * s, math.pi, 2 * math.pi)
    stroke(c, P.OUTLINE, 10 * s)
    c.new_sub_path()
    c.arc(0, -6 * s, 11 * s, math.pi, 2 * math.pi)
    stroke(c, P.STONE_LIGHT, 5 * s)
    rrect(c, -17 * s, -6 * s, 34 * s, 27 * s, 5 * s)
    fill_outline(c, lin(0, -6 * s, 0, 21 * s, [(0, P.GOLD_LIGHT), (1, P.GOLD_DARK)]), width=3 * s)
    circle(c, 0, 4 * s, 4 * s)
    fill(c, P.OUTLINE)
    rrect(c, -1.8 * s, 5 * s, 3.6 * s, 9 * s, 1.5 * s)
    fill(c, P.OUTLINE)
    c.restore()


# ---------------------------------------------------------------- looks

def greyed(img, dark=0.62):
    """Desaturated, darkened copy: the locked look."""
    a = np.asarray(img.convert("RGBA")).astype(np.float32)
    g = (a[:, :, 0] * 0.3 + a[:, :, 1] * 0.59 + a[:, :, 2] * 0.11) * dark
    tint = np.array(P.rgb(P.LOCK_GREY)) * 255
    out = a.copy()
    for i in range(3):
        out[:, :, i] = g * 0.75 + tint[i] * 0.25 * dark
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), "RGBA")


def three_looks(base_rel, w, h, draw, lock_at=None, lock_scale=1.0):
    """draw(c, w, h, pressed) paints one face. Writes _up, _dw (pressed: darker, lower, flatter
    shadow) and _lk (greyed with a padlock)."""
    s, c = surface(w, h)
    draw(c, w, h, False)
    up = to_pil(s)
    save(up, base_rel + "_up.png")
    s, c = surface(w, h)
    draw(c, w, h, True)
    save(s, base_rel + "_dw.png")
    lk = from_pil(greyed(up))
    c = __import__("cairo").Context(lk)
    lx, ly = lock_at if lock_at else (w * 0.72, h * 0.70)
    padlock(c, lx, ly, lock_scale * min(w, h) / 100.0)
    save(lk, base_rel + "_lk.png")


def disc_face(icon, scheme=GOLD, icon_col=P.TEXT, shape="disc", icon_kind="fill", scale=1.0):
    """A round (or rounded-square) glossy button with an icon; returns a draw(c, w, h, pressed)."""
    light, mid, dark = scheme

    def draw(c, w, h, pressed):
        cx = w / 2.0
        r = min(w, h) * 0.40
        cy = h / 2.0 - r * 0.06 + (r * 0.08 if pressed else 0)

        def path(cc):
            if shape == "disc":
                circle(cc, cx, cy, r)
            else:
                rrect(cc, cx - r * w / h * 1.05, cy - r, 2 * r * w / h * 1.05, 2 * r, r * 0.42)

        soft_shadow(c, w, h, path, 0, r * (0.06 if pressed else 0.16), r * (0.12 if pressed else 0.22),
                    0.55 if not pressed else 0.4)
        # rim
        path(c)
        fill_outline(c, lin(0, cy - r, 0, cy + r, [(0, dark), (1, P.mix(dark, P.OUTLINE, 0.4))]),
                     width=max(2.5, r * 0.07))
        # face
        c.save()
        c.translate(cx, cy)
        c.scale(0.86, 0.86)
        c.translate(-cx, -cy)
        path(c)
        if pressed:
            fill(c, lin(0, cy - r, 0, cy + r, [(0, P.mix(mid, dark, 0.55)), (1, P.mix(mid, dark, 0.15))]))
        else:
            fill(c, lin(0, cy - r, 0, cy + r, [(0, light), (0.55, mid), (1, P.mix(mid, dark, 0.5))]))
        c.restore()
        # gloss
        if not pressed:
            ellipse(c, cx, cy - r * 0.45, r * 0.62, r * 0.28)
            fill(c, lin(0, cy - r * 0.75, 0, cy - r * 0.15, [(0, "#ffffff", 0.55), (1, "#ffffff", 0.0)]))
        else:
            # inner shadow on the top edge: the face sits lower
            c.save()
            path(c)
            c.clip()
            ellipse(c, cx, cy - r * 1.25, r * 1.2, r * 0.55)
            fill(c, (P.OUTLINE, 0.35))
            c.restore()
        # icon
        c.save()
        c.translate(cx, cy + (1 if pressed else 0))
        k = r / 50.0 * 1.05 * scale
        ic = P.mix(icon_col, mid, 0.25) if pressed else icon_col
        if icon_kind == "fill":
            icon(c, k)
            c.set_source_rgba(*P.rgba(P.OUTLINE, 0.9))
            c.set_line_width(5 * k)
            c.set_line_join(1)
            c.stroke_preserve()
            fill(c, ic)
        else:
            icon(c, k, ic)
        c.restore()
    return draw


def button(base_rel, w, h, icon, scheme=GOLD, shape="disc", icon_kind="fill", scale=1.0, lock_at=None):
    three_looks(base_rel, w, h, disc_face(icon, scheme, shape=shape, icon_kind=icon_kind, scale=scale),
                lock_at=lock_at)


def single(rel, w, h, icon, scheme=GOLD, shape="disc", icon_kind="fill", scale=1.0, pressed=False):
    s, c = surface(w, h)
    disc_face(icon, scheme, shape=shape, icon_kind=icon_kind, scale=scale)(c, w, h, pressed)
    save(s, rel)


def sound_on_icon(c, k, col):
    icon_speaker(c, k)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 0.9))
    c.set_line_width(5 * k)
    c.stroke_preserve()
    fill(c, col)
    c.save()
    c.translate(6 * k, 0)
    icon_waves(c, k, P.OUTLINE, 9)
    icon_waves(c, k, col, 4.5)
    c.restore()


def sound_off_icon(c, k, col):
    icon_speaker(c, k)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 0.9))
    c.set_line_width(5 * k)
    c.stroke_preserve()
    fill(c, col)
    icon_cross(c, k, 17, 0, 8, P.OUTLINE, 10)
    icon_cross(c, k, 17, 0, 8, P.APPLE_LIGHT, 5)


def globe_icon(c, k, col):
    icon_globe(c, k, P.OUTLINE, 9)
    icon_globe(c, k, col, 4.5)


def sign_board(c, w, h, pressed, scheme=WOOD, text=None, icon=None, text_size=40):
    """A wooden hanging sign (main menu side buttons): two ropes, a plank, a text or an icon."""
    light, mid, dark = scheme
    off = 4 if pressed else 0
    x0, y0, bw, bh = 12, 22 + off, w - 24, h - 40

    def path(cc):
        rrect(cc, x0, y0, bw, bh, 18)
    # ropes
    for rx in (x0 + 30, x0 + bw - 30):
        c.move_to(rx, 0)
        c.line_to(rx, y0 + 8)
        stroke(c, P.OUTLINE, 7)
        c.move_to(rx, 0)
        c.line_to(rx, y0 + 8)
        stroke(c, "#d8c090", 3.5)
    soft_shadow(c, w, h, path, 0, 4 if pressed else 9, 6 if pressed else 10, 0.55)
    path(c)
    fill_outline(c, lin(0, y0, 0, y0 + bh, [(0, light if not pressed else mid), (0.5, mid),
                                           (1, dark)]), width=4)
    # planks and grain
    c.save()
    path(c)
    c.clip()
    c.move_to(x0, y0 + bh / 2)
    c.line_to(x0 + bw, y0 + bh / 2)
    stroke(c, dark, 2.5, 0.7)
    for i, yy in enumerate((0.22, 0.36, 0.66, 0.82)):
        c.move_to(x0 + 10 + 20 * i, y0 + bh * yy)
        c.curve_to(x0 + bw * 0.3, y0 + bh * yy - 3, x0 + bw * 0.6, y0 + bh * yy + 3, x0 + bw - 14, y0 + bh * yy)
        stroke(c, dark, 1.4, 0.35)
    if pressed:
        rrect(c, x0 - 10, y0 - bh * 0.7, bw + 20, bh * 0.9, 20)
        fill(c, (P.OUTLINE, 0.25))
    c.restore()
    # nails
    for nx in (x0 + 30, x0 + bw - 30):
        circle(c, nx, y0 + 9, 4)
        fill_outline(c, P.STONE_LIGHT, width=1.5)
    cy = y0 + bh / 2 + 4
    if text:
        fancy_text(c, text, w / 2, cy, text_size, fill_paint=P.TEXT if not pressed else P.GOLD_LIGHT,
                   max_w=bw - 36, shadow=False)
    if icon:
        c.save()
        c.translate(w / 2, cy)
        icon(c, bh / 90.0)
        c.set_source_rgba(*P.rgba(P.OUTLINE, 0.9))
        c.set_line_width(5 * bh / 90)
        c.stroke_preserve()
        fill(c, P.TEXT if not pressed else P.GOLD_LIGHT)
        c.restore()
