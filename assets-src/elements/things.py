"""Drawings of the non-living pieces of a level: crates, planks, stone, ice, the snowball, the
bouncy mushroom, throwers, warps, the trigger, the moving platform, ground, walls and decor.

Same conventions as creatures.py: draw(c, w, h, pose) paints into a picture of w x h, y down.
"""
import math
import random

from common import (P, set_col, rrect, ellipse, poly, smooth_poly, rgrad, vgrad, lgrad,
                    fill_stroke, highlight, little_star, wood_grain, mix, star_shape)


def _cracks(c, pts_list, width=1.6, alpha=0.85, colour=P.OUTLINE):
    set_col(c, colour, alpha)
    c.set_line_width(width)
    for pts in pts_list:
        c.move_to(*pts[0])
        for p in pts[1:]:
            c.line_to(*p)
    c.stroke()


# ---------------------------------------------------------------- wood

def draw_crate(c, w, h, s):
    stage = s.get("stage", 1)
    jig = s.get("jig", 0.0)
    c.save()
    c.translate(w / 2.0, h / 2.0)
    c.rotate(math.radians(jig))
    c.translate(-w / 2.0, -h / 2.0)
    m = 2
    rrect(c, m, m, w - 2 * m, h - 2 * m, 5)
    fill_stroke(c, vgrad(0, h, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=2.6)
    # inner panel and cross brace
    b = 9
    rrect(c, m + b, m + b, w - 2 * (m + b), h - 2 * (m + b), 2)
    set_col(c, mix(P.WOOD, P.WOOD_DARK, 0.35))
    c.fill()
    c.save()
    rrect(c, m + b, m + b, w - 2 * (m + b), h - 2 * (m + b), 2)
    c.clip()
    wood_grain(c, m + b, m + b, w - 2 * (m + b), h - 2 * (m + b), seed=3, lines=4, alpha=0.3)
    c.restore()
    c.save()
    c.translate(w / 2.0, h / 2.0)
    c.rotate(math.atan2(h, w))
    rrect(c, -w * 0.62, -5, w * 1.24, 10, 3)
    c.restore()
    c.save()
    rrect(c, m + b - 1, m + b - 1, w - 2 * (m + b) + 2, h - 2 * (m + b) + 2, 2)
    c.clip()
    c.save()
    c.translate(w / 2.0, h / 2.0)
    c.rotate(-math.atan2(h, w))
    rrect(c, -w * 0.62, -5, w * 1.24, 10, 3)
    c.restore()
    fill_stroke(c, vgrad(0, h, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=1.8)
    c.restore()
    # nails
    for (x, y) in ((m + 5, m + 5), (w - m - 5, m + 5), (m + 5, h - m - 5), (w - m - 5, h - m - 5)):
        ellipse(c, x, y, 1.8, 1.8)
        set_col(c, P.STONE_DARK)
        c.fill()
    rrect(c, m + b, m + b, w - 2 * (m + b), h - 2 * (m + b), 2)
    set_col(c, P.WOOD_DARK, 0.9)
    c.set_line_width(1.6)
    c.stroke()
    if stage >= 2:
        _cracks(c, [[(w * 0.15, h * 0.05), (w * 0.3, h * 0.3), (w * 0.25, h * 0.45), (w * 0.42, h * 0.62)],
                    [(w * 0.3, h * 0.3), (w * 0.45, h * 0.28)]], width=2.0)
    if stage >= 3:
        _cracks(c, [[(w * 0.95, h * 0.6), (w * 0.7, h * 0.7), (w * 0.75, h * 0.85), (w * 0.55, h * 0.97)],
                    [(w * 0.7, h * 0.7), (w * 0.62, h * 0.55), (w * 0.5, h * 0.5)],
                    [(w * 0.05, h * 0.8), (w * 0.2, h * 0.72)]], width=2.2)
        # a missing splinter on the top right corner
        c.set_operator(0)  # CLEAR
        poly(c, [(w - 14, 0), (w, 0), (w, 12), (w - 6, 7)])
        c.fill()
        c.set_operator(2)  # OVER
        poly(c, [(w - 14, 1), (w - 6, 7), (w - 1, 12)], close=False)
        set_col(c, P.OUTLINE, 0.8)
        c.set_line_width(2)
        c.stroke()
    c.restore()


def draw_plank(c, w, h, s):
    jig = s.get("jig", 0.0)
    c.save()
    c.translate(0, jig)
    rrect(c, 1.5, 1.5, w - 3, h - 3, min(6, h / 3.0))
    fill_stroke(c, vgrad(0, h, [(0, P.WOOD_LIGHT), (0.6, P.WOOD), (1, P.WOOD_DARK)]), width=2.4)
    c.save()
    rrect(c, 1.5, 1.5, w - 3, h - 3, min(6, h / 3.0))
    c.clip()
    if w >= h:
        wood_grain(c, 0, 0, w, h, seed=w, lines=2)
    else:
        c.translate(w, 0)
        c.rotate(math.pi / 2)
        wood_grain(c, 0, 0, h, w, seed=h, lines=2)
    c.restore()
    for (x, y) in ((6, h / 2.0), (w - 6, h / 2.0)) if w >= h else ((w / 2.0, 6), (w / 2.0, h - 6)):
        ellipse(c, x, y, 1.8, 1.8)
        set_col(c, P.STONE_DARK)
        c.fill()
    c.restore()


# ---------------------------------------------------------------- stone

def draw_stone_block(c, w, h, s):
    stage = s.get("stage", 1)
    rrect(c, 2, 2, w - 4, h - 4, 7)
    fill_stroke(c, rgrad(w * 0.35, h * 0.3, max(w, h), [(0, P.STONE_LIGHT), (0.6, P.STONE), (1, P.STONE_DARK)]),
                width=2.6)
    # mossy top
    c.save()
    rrect(c, 2, 2, w - 4, h - 4, 7)
    c.clip()
    smooth_poly(c, [(0, 0), (w, 0), (w, 8), (w * 0.8, 11), (w * 0.6, 7), (w * 0.35, 12), (w * 0.15, 8), (0, 10)])
    set_col(c, P.LEAF, 0.85)
    c.fill()
    # speckles
    rnd = random.Random(w * 31 + h)
    for _ in range(int(w * h / 180)):
        ellipse(c, rnd.uniform(6, w - 6), rnd.uniform(14, h - 6), rnd.uniform(1, 2.6), rnd.uniform(0.8, 2))
        set_col(c, P.STONE_DARK, 0.35)
        c.fill()
    c.restore()
    highlight(c, w * 0.3, h * 0.35, w * 0.18, h * 0.1, alpha=0.3)
    if stage >= 2:
        _cracks(c, [[(w * 0.62, 2), (w * 0.55, h * 0.3), (w * 0.66, h * 0.5), (w * 0.5, h * 0.78), (w * 0.56, h - 2)],
                    [(w * 0.66, h * 0.5), (w * 0.9, h * 0.56)]], width=2.2)


def draw_stone_slab(c, w, h, s):
    rrect(c, 2, 2, w - 4, h - 4, 8)
    fill_stroke(c, vgrad(0, h, [(0, P.STONE_LIGHT), (0.5, P.STONE), (1, P.STONE_DARK)]), width=2.6)
    set_col(c, P.STONE_DARK, 0.5)
    c.set_line_width(1.5)
    for x in (w * 0.33, w * 0.66):
        c.move_to(x, 5)
        c.line_to(x + 3, h - 5)
    c.stroke()
    highlight(c, w * 0.25, h * 0.3, w * 0.15, h * 0.15, alpha=0.3)


def draw_boulder(c, w, h, s):
    r = w / 2.0 - 2
    smooth_poly(c, [(w / 2.0 + math.cos(a) * r * (0.94 + 0.06 * math.sin(a * 3)),
                     h / 2.0 + math.sin(a) * r * (0.94 + 0.06 * math.sin(a * 3)))
                    for a in [i * math.pi / 5 for i in range(10)]])
    fill_stroke(c, rgrad(w * 0.38, h * 0.35, r * 1.3, [(0, P.STONE_LIGHT), (0.65, P.STONE), (1, P.STONE_DARK)]),
                width=2.6)
    set_col(c, P.STONE_DARK, 0.45)
    c.set_line_width(1.5)
    c.arc(w * 0.55, h * 0.6, r * 0.35, 0.3, 2.2)
    c.stroke()
    highlight(c, w * 0.36, h * 0.32, r * 0.3, r * 0.2, alpha=0.35)


# ---------------------------------------------------------------- ice and snow

def draw_ice(c, w, h, s):
    stage = s.get("stage", 1)
    rrect(c, 2, 2, w - 4, h - 4, 5)
    fill_stroke(c, lgrad(0, 0, w, h, [(0, "#eefaff", 0.95), (0.5, P.ICE, 0.9), (1, P.ICE_DARK, 0.95)]),
                outline=mix(P.ICE_DARK, P.NIGHT, 0.5), width=2.4, alpha=1.0)
    set_col(c, "#ffffff", 0.7)
    c.set_line_width(2.5)
    c.move_to(7, h * 0.35)
    c.line_to(w * 0.35, 7)
    c.move_to(9, h * 0.6)
    c.line_to(w * 0.55, 9)
    c.stroke()
    if stage >= 2:
        _cracks(c, [[(w * 0.2, h - 3), (w * 0.4, h * 0.6), (w * 0.35, h * 0.4), (w * 0.6, h * 0.2), (w * 0.75, 3)],
                    [(w * 0.4, h * 0.6), (w * 0.7, h * 0.7), (w - 3, h * 0.62)]],
                colour="#ffffff", width=1.8, alpha=0.95)
        _cracks(c, [[(w * 0.2 + 1, h - 3), (w * 0.4 + 1, h * 0.6 + 1)]], colour=P.ICE_DARK, width=1)


def draw_snowball(c, w, h, s):
    cx, cy, r = w / 2.0, h / 2.0, min(w, h) / 2.0 - 2
    ellipse(c, cx, cy, r, r)
    fill_stroke(c, rgrad(cx - r * 0.3, cy - r * 0.35, r * 1.4, [(0, "#ffffff"), (0.7, P.SNOW), (1, P.ICE)]),
                outline=mix(P.ICE_DARK, P.NIGHT, 0.4), width=2.2, alpha=1.0)
    rnd = random.Random(7)
    for _ in range(6):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0.2, 0.7) * r
        ellipse(c, cx + math.cos(a) * d, cy + math.sin(a) * d, rnd.uniform(2, 3.5), rnd.uniform(1.2, 2.2))
        set_col(c, P.ICE_DARK, 0.3)
        c.fill()
    highlight(c, cx - r * 0.35, cy - r * 0.4, r * 0.3, r * 0.2, alpha=0.8)


# ---------------------------------------------------------------- bouncy mushroom (type 11)

def draw_mushroom(c, w, h, s):
    sq = s.get("squash", 0.0)
    c.save()
    c.translate(w / 2.0, h)
    c.scale(1 + sq * 0.12, 1 - sq * 0.22)
    c.translate(-w / 2.0, -h)
    # stem
    rrect(c, w * 0.36, h * 0.42, w * 0.28, h * 0.56, 8)
    fill_stroke(c, vgrad(h * 0.4, h, [(0, "#fff4d6"), (1, P.OWL_BELLY)]), width=2.2)
    # cap
    c.move_to(4, h * 0.52)
    c.curve_to(4, h * 0.05, w - 4, h * 0.05, w - 4, h * 0.52)
    c.curve_to(w * 0.7, h * 0.6, w * 0.3, h * 0.6, 4, h * 0.52)
    c.close_path()
    fill_stroke(c, rgrad(w * 0.4, h * 0.15, w * 0.6, [(0, "#c07adf"), (0.7, "#8e4fc0"), (1, "#5f2f8a")]),
                width=2.6)
    for (x, y, r) in ((w * 0.3, h * 0.25, 5), (w * 0.55, h * 0.17, 4), (w * 0.72, h * 0.33, 4.5), (w * 0.45, h * 0.4, 3)):
        ellipse(c, x, y, r, r * 0.8)
        set_col(c, "#fff4d6", 0.9)
        c.fill()
    highlight(c, w * 0.35, h * 0.2, w * 0.12, h * 0.06, alpha=0.45)
    c.restore()


# ---------------------------------------------------------------- throwers (104 x 76)

def draw_thrower(c, w, h, s):
    """A golden tulip cup on a spring: it swallows the apple and springs it out upwards.
    The power model keeps a round window at the picture's centre (52, 38) through which the
    power light behind the picture shows; the angle model carries a dial mark on its base."""
    press = s.get("press", 0.0)        # 0 rest, 1 fully pressed
    kind = s.get("kind", "fixed")
    glow = s.get("glow", 0.0)
    cx = w / 2.0
    # base plate
    rrect(c, 8, h - 16, w - 16, 13, 6)
    fill_stroke(c, vgrad(h - 16, h, [(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)]), width=2.2)
    if kind == "angle":
        for k in (-2, -1, 0, 1, 2):
            set_col(c, P.GOLD_LIGHT, 0.95)
            ellipse(c, cx + k * 12, h - 9.5, 2, 2)
            c.fill()
    # spring
    top = 30 + press * 12
    bottom = h - 16
    set_col(c, P.STONE_LIGHT)
    c.set_line_width(3)
    turns = 4
    c.move_to(cx - 10, bottom)
    for i in range(turns * 2 + 1):
        y = bottom - (bottom - top) * i / float(turns * 2)
        c.line_to(cx + (10 if i % 2 else -10), y)
    c.stroke()
    set_col(c, P.OUTLINE, 0.6)
    c.set_line_width(1)
    c.move_to(cx - 10, bottom)
    for i in range(turns * 2 + 1):
        y = bottom - (bottom - top) * i / float(turns * 2)
        c.line_to(cx + (10 if i % 2 else -10) + 1, y + 1)
    c.stroke()
    # the cup: three petals
    cup_y = top + 8
    for dx, rot, col in ((-22, -0.35, P.GOLD_DARK), (22, 0.35, P.GOLD_DARK), (0, 0.0, P.GOLD)):
        c.save()
        c.translate(cx + dx * (1 + press * 0.15), cup_y)
        c.rotate(rot * (1 + press * 0.4))
        smooth_poly(c, [(0, 8), (-17, -4), (-14, -22), (0, -28 + press * 4), (14, -22), (17, -4)])
        fill_stroke(c, rgrad(-4, -14, 26, [(0, P.GOLD_LIGHT), (0.75, col), (1, mix(col, P.ORANGE, 0.5))]),
                    width=2.2)
        c.restore()
    # power window (transparent) or lamp
    lamp_y = 38
    if kind == "power":
        c.save()
        ellipse(c, cx, lamp_y, 7.5, 7.5)
        c.set_operator(0)  # CLEAR: the power light behind the picture shows through
        c.fill()
        c.restore()
        ellipse(c, cx, lamp_y, 8, 8)
        set_col(c, P.OUTLINE, 0.9)
        c.set_line_width(2.2)
        c.stroke()
        ellipse(c, cx, lamp_y, 10, 10)
        set_col(c, P.GOLD_LIGHT, 0.9)
        c.set_line_width(1.6)
        c.stroke()
    else:
        ellipse(c, cx, lamp_y, 6, 6)
        c.set_source(rgrad(cx - 1.5, lamp_y - 1.5, 7, [(0, "#ffffff"), (1, P.APPLE if kind == "angle" else P.ORANGE)]))
        c.fill_preserve()
        set_col(c, P.OUTLINE, 0.8)
        c.set_line_width(1.6)
        c.stroke()
    if glow > 0:
        ellipse(c, cx, top - 2, 30 * glow + 6, 12 * glow + 4)
        c.set_source(rgrad(cx, top - 2, 30 * glow + 6, [(0, P.GOLD_LIGHT, 0.7 * glow), (1, P.GOLD_LIGHT, 0)]))
        c.fill()


# ---------------------------------------------------------------- warps (84 x 84)

def draw_warp(c, w, h, s):
    phase = s.get("phase", 0.0)
    flash = s.get("flash", 0.0)
    exit_ = s.get("exit", False)
    cx, cy = w / 2.0, h / 2.0
    r = min(w, h) / 2.0 - 3
    col_a, col_b = ("#f5b931", "#f08a2c") if exit_ else ("#8e6cff", "#4b3a78")
    ellipse(c, cx, cy, r, r)
    c.set_source(rgrad(cx, cy, r, [(0, "#fffbe6", 0.95), (0.35, col_a, 0.9), (0.85, col_b, 0.85),
                                   (1, col_b, 0.0)]))
    c.fill()
    # swirl arms
    for k in range(4):
        a0 = phase + k * math.pi / 2
        c.move_to(cx, cy)
        for i in range(1, 26):
            t = i / 25.0
            a = a0 + t * 2.6 * (-1 if exit_ else 1)
            c.line_to(cx + math.cos(a) * r * 0.85 * t, cy + math.sin(a) * r * 0.85 * t)
        set_col(c, "#ffffff", 0.55)
        c.set_line_width(3.2)
        c.stroke()
    ellipse(c, cx, cy, r * 0.82, r * 0.82)
    set_col(c, mix(col_b, P.OUTLINE, 0.3), 0.9)
    c.set_line_width(3)
    c.stroke()
    for k in range(6):
        a = -phase * 0.7 + k * math.pi / 3
        little_star(c, cx + math.cos(a) * r * 0.9, cy + math.sin(a) * r * 0.9, 3.2, alpha=0.85)
    if exit_:
        # an arrow shows which way the apple comes out (straight up the picture)
        poly(c, [(cx, cy - r * 0.55), (cx - 9, cy - r * 0.2), (cx + 9, cy - r * 0.2)])
        set_col(c, "#ffffff", 0.85)
        c.fill()
    if flash > 0:
        ellipse(c, cx, cy, r, r)
        c.set_source(rgrad(cx, cy, r, [(0, "#ffffff", flash), (1, "#ffffff", 0)]))
        c.fill()


# ---------------------------------------------------------------- trigger (64 x 44)

def draw_trigger(c, w, h, s):
    press = s.get("press", 0.0)
    light = s.get("light", 0.0)
    # base
    rrect(c, 4, h - 14, w - 8, 12, 5)
    fill_stroke(c, vgrad(h - 14, h, [(0, P.STONE_LIGHT), (1, P.STONE_DARK)]), width=2.2)
    # the button cap (an apple-red dome)
    top = 6 + press * 12
    c.move_to(12, h - 13)
    c.curve_to(12, top - 2, w - 12, top - 2, w - 12, h - 13)
    c.close_path()
    col = mix(P.APPLE, P.GOLD, light)
    fill_stroke(c, rgrad(w * 0.4, top + 4, w * 0.4, [(0, mix(col, "#ffffff", 0.45)), (0.8, col),
                                                    (1, mix(col, P.OUTLINE, 0.3))]), width=2.4)
    highlight(c, w * 0.4, top + 6, 7, 3.5, alpha=0.6)
    if light > 0:
        ellipse(c, w / 2.0, top + 8, 26, 14)
        c.set_source(rgrad(w / 2.0, top + 8, 26, [(0, P.GOLD_LIGHT, 0.6 * light), (1, P.GOLD_LIGHT, 0)]))
        c.fill()


# ---------------------------------------------------------------- moving platform (192 x 32)

def draw_platform(c, w, h, s):
    spin = s.get("spin", 0.0)
    rrect(c, 2, 3, w - 4, h - 10, 7)
    fill_stroke(c, vgrad(0, h, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=2.4)
    c.save()
    rrect(c, 2, 3, w - 4, h - 10, 7)
    c.clip()
    wood_grain(c, 0, 3, w, h - 10, seed=5, lines=2)
    c.restore()
    # brass rails and gears
    rrect(c, 8, h - 11, w - 16, 5, 2)
    set_col(c, P.GOLD_DARK)
    c.fill()
    for gx in (22, w - 22):
        c.save()
        c.translate(gx, h - 9)
        c.rotate(spin)
        star_shape(c, 0, 0, 8, 5.5, n=8)
        fill_stroke(c, rgrad(-2, -2, 9, [(0, P.GOLD_LIGHT), (1, P.GOLD_DARK)]), width=1.4)
        ellipse(c, 0, 0, 2, 2)
        set_col(c, P.OUTLINE)
        c.fill()
        c.restore()
    for x in range(30, int(w) - 20, 28):
        ellipse(c, x, 9, 1.8, 1.8)
        set_col(c, P.STONE_DARK)
        c.fill()


# ---------------------------------------------------------------- ground and walls

def draw_ground(c, w, h, s):
    """Earth under a grass top; the collision edge is the grass line, 14 px below the top."""
    rnd = random.Random(int(w) * 7 + int(h))
    top = 14
    c.rectangle(0, top, w, h - top)
    c.set_source(vgrad(top, h, [(0, "#5b3d2a"), (1, "#3a2619")]))
    c.fill()
    for _ in range(int(w * h / 900)):
        x, y = rnd.uniform(0, w), rnd.uniform(top + 12, h - 4)
        ellipse(c, x, y, rnd.uniform(2, 6), rnd.uniform(1.5, 4))
        set_col(c, rnd.choice([P.STONE_DARK, "#6e4a33", "#2e1e14"]), 0.55)
        c.fill()
    # grass band with blades
    c.move_to(0, top + 12)
    x = 0.0
    while x < w:
        x2 = min(w, x + rnd.uniform(6, 12))
        c.line_to((x + x2) / 2.0, top - rnd.uniform(2, 12))
        c.line_to(x2, top + rnd.uniform(-1, 3))
        x = x2
    c.line_to(w, top + 12)
    c.curve_to(w * 0.66, top + 16, w * 0.33, top + 10, 0, top + 14)
    c.close_path()
    c.set_source(vgrad(0, top + 14, [(0, P.LEAF_LIGHT), (0.5, P.LEAF), (1, P.LEAF_DARK)]))
    c.fill()
    # a few flowers
    for _ in range(int(w / 120)):
        fx, fy = rnd.uniform(8, w - 8), top + rnd.uniform(0, 4)
        for k in range(5):
            a = k * 2 * math.pi / 5
            ellipse(c, fx + math.cos(a) * 2.6, fy + math.sin(a) * 2.6, 2, 2)
        set_col(c, rnd.choice([P.TEXT, P.GOLD_LIGHT, "#f6b8d0"]))
        c.fill()
        ellipse(c, fx, fy, 1.4, 1.4)
        set_col(c, P.ORANGE)
        c.fill()


def draw_slope(c, w, h, s):
    """A grassy hill side rising to the right; collision follows the grass line."""
    top = 14
    c.move_to(0, h)
    c.line_to(0, h - 18)
    c.line_to(w, top)
    c.line_to(w, h)
    c.close_path()
    c.set_source(vgrad(0, h, [(0, "#5b3d2a"), (1, "#3a2619")]))
    c.fill()
    c.move_to(0, h - 18 - 4)
    rnd = random.Random(11)
    n = 24
    for i in range(n + 1):
        t = i / float(n)
        x = t * w
        y = (h - 18) + (top - (h - 18)) * t
        c.line_to(x, y - rnd.uniform(0, 8) - 2)
    c.line_to(w, top + 12)
    c.line_to(0, h - 18 + 12)
    c.close_path()
    c.set_source(vgrad(0, h, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]))
    c.fill()


def draw_stone_wall(c, w, h, s):
    rnd = random.Random(int(w) * 13 + int(h))
    rrect(c, 1, 1, w - 2, h - 2, 6)
    set_col(c, P.STONE_DARK)
    c.fill()
    c.save()
    rrect(c, 1, 1, w - 2, h - 2, 6)
    c.clip()
    y = 2.0
    row = 0
    while y < h - 2:
        bh = rnd.uniform(22, 30)
        x = -rnd.uniform(0, 14) if row % 2 else 2.0
        while x < w - 2:
            bw = rnd.uniform(22, 36)
            rrect(c, x + 1.5, y + 1.5, bw - 3, bh - 3, 5)
            shade = rnd.uniform(0, 0.4)
            c.set_source(vgrad(y, y + bh, [(0, mix(P.STONE_LIGHT, P.STONE, shade)), (1, mix(P.STONE, P.STONE_DARK, shade))]))
            c.fill()
            x += bw
        y += bh
        row += 1
    c.restore()
    rrect(c, 1, 1, w - 2, h - 2, 6)
    set_col(c, P.OUTLINE, 0.85)
    c.set_line_width(2.4)
    c.stroke()


def draw_fence_wall(c, w, h, s):
    """A wooden palisade post: planks side by side with pointed tops."""
    n = max(1, int(round(w / 16.0)))
    pw = w / float(n)
    for i in range(n):
        x = i * pw
        poly(c, [(x + 1.5, 12), (x + pw / 2.0, 2), (x + pw - 1.5, 12), (x + pw - 1.5, h - 2), (x + 1.5, h - 2)])
        fill_stroke(c, lgrad(x, 0, x + pw, 0, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=2)
    for y in (h * 0.25, h * 0.75):
        rrect(c, 1, y - 5, w - 2, 10, 3)
        fill_stroke(c, vgrad(y - 5, y + 5, [(0, P.WOOD), (1, P.WOOD_DARK)]), width=1.8)


# ---------------------------------------------------------------- decor

def draw_apple_tree(c, w, h, s):
    round_tree(c, w, h, [(P.LEAF_LIGHT, P.LEAF, P.LEAF_DARK)], fruit=True)


# the autumn woods' tree: the orchard's shape in the woods' gold, orange and rust, no fruit
AUTUMN_LEAVES = [("#ffd27a", "#e8862a", "#8a3a18"), ("#ffb070", "#c8541e", "#6e2614")]


def draw_autumn_tree(c, w, h, s):
    round_tree(c, w, h, AUTUMN_LEAVES, fruit=False)


def round_tree(c, w, h, leaves, fruit):
    """A round tree on its trunk: each crown blob shaded light, mid, dark by the next of
    `leaves` in turn."""
    rnd = random.Random(21)
    # trunk
    c.move_to(w * 0.44, h)
    c.curve_to(w * 0.46, h * 0.75, w * 0.42, h * 0.6, w * 0.36, h * 0.45)
    c.line_to(w * 0.46, h * 0.5)
    c.curve_to(w * 0.5, h * 0.45, w * 0.55, h * 0.42, w * 0.64, h * 0.4)
    c.curve_to(w * 0.56, h * 0.52, w * 0.55, h * 0.75, w * 0.58, h)
    c.close_path()
    fill_stroke(c, lgrad(w * 0.4, 0, w * 0.6, 0, [(0, P.WOOD_DARK), (0.5, P.WOOD), (1, P.WOOD_DARK)]), width=2.6)
    # crown: overlapping leafy blobs
    blobs = [(0.5, 0.3, 0.3), (0.28, 0.38, 0.22), (0.72, 0.38, 0.22), (0.38, 0.18, 0.2), (0.64, 0.17, 0.2),
             (0.5, 0.42, 0.22)]
    for (bx, by, br) in blobs:
        ellipse(c, bx * w, by * h, br * w, br * w * 0.85)
        set_col(c, P.OUTLINE, 0.85)
        c.set_line_width(5)
        c.stroke()
    for i, (bx, by, br) in enumerate(blobs):
        light, mid, dark = leaves[i % len(leaves)]
        ellipse(c, bx * w, by * h, br * w, br * w * 0.85)
        c.set_source(rgrad(bx * w - br * w * 0.3, by * h - br * w * 0.4, br * w * 1.3,
                           [(0, light), (0.6, mid), (1, dark)]))
        c.fill()
    if not fruit:
        return
    # Small, dull fruit half hidden in the leaves: never the bright apple the owl throws, which
    # must stand out when it flies across the tree.
    fruit = P.mix(P.APPLE, P.LEAF_DARK, 0.3)
    for _ in range(9):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(0.05, 0.33) * w
        ax, ay = w * 0.5 + math.cos(a) * d, h * 0.3 + math.sin(a) * d * 0.7
        c.arc(ax, ay, 7, 0, 2 * math.pi)
        set_col(c, fruit)
        c.fill_preserve()
        set_col(c, P.OUTLINE, 0.6)
        c.set_line_width(1.6)
        c.stroke()


def draw_bush(c, w, h, s):
    blobs = [(0.25, 0.62, 0.22), (0.5, 0.45, 0.28), (0.75, 0.6, 0.22), (0.5, 0.7, 0.25)]
    for (bx, by, br) in blobs:
        ellipse(c, bx * w, by * h, br * w, br * w * 0.7)
        set_col(c, P.OUTLINE, 0.85)
        c.set_line_width(4)
        c.stroke()
    for (bx, by, br) in blobs:
        ellipse(c, bx * w, by * h, br * w, br * w * 0.7)
        c.set_source(rgrad(bx * w - br * w * 0.3, by * h - br * w * 0.3, br * w * 1.2,
                           [(0, P.LEAF_LIGHT), (0.6, P.LEAF), (1, P.LEAF_DARK)]))
        c.fill()
    rnd = random.Random(5)
    for _ in range(6):
        x, y = rnd.uniform(0.2, 0.8) * w, rnd.uniform(0.35, 0.8) * h
        ellipse(c, x, y, 3.2, 3.2)
        set_col(c, rnd.choice([P.APPLE, P.GOLD_LIGHT, "#f6b8d0"]))
        c.fill()


def draw_grass_tuft(c, w, h, s):
    rnd = random.Random(9)
    for i in range(14):
        x = w * (0.1 + 0.8 * i / 13.0)
        tipx = x + rnd.uniform(-10, 10)
        tipy = rnd.uniform(2, h * 0.5)
        c.move_to(x - 4, h)
        c.curve_to(x - 3, h * 0.6, tipx, tipy + 10, tipx, tipy)
        c.curve_to(tipx + 1, tipy + 10, x + 3, h * 0.6, x + 4, h)
        c.close_path()
        c.set_source(vgrad(0, h, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]))
        c.fill_preserve()
        set_col(c, P.OUTLINE, 0.5)
        c.set_line_width(1)
        c.stroke()


def draw_lantern(c, w, h, s):
    glow = s.get("glow", 1.0)
    cx = w / 2.0
    ellipse(c, cx, h * 0.42, w * 0.5, w * 0.5)
    c.set_source(rgrad(cx, h * 0.42, w * 0.5, [(0, P.GOLD_LIGHT, 0.55 * glow), (1, P.GOLD_LIGHT, 0)]))
    c.fill()
    # pole
    rrect(c, cx - 3, h * 0.55, 6, h * 0.45 - 2, 2)
    fill_stroke(c, P.OUTLINE, width=1)
    rrect(c, cx - 12, h - 8, 24, 6, 2)
    fill_stroke(c, P.NIGHT_LIGHT, width=1.5)
    # lamp body
    poly(c, [(cx - 12, h * 0.3), (cx + 12, h * 0.3), (cx + 9, h * 0.55), (cx - 9, h * 0.55)])
    fill_stroke(c, vgrad(h * 0.3, h * 0.55, [(0, "#fffbe6"), (1, P.GOLD)]), width=2)
    poly(c, [(cx - 15, h * 0.3), (cx, h * 0.2), (cx + 15, h * 0.3)])
    fill_stroke(c, P.NIGHT_LIGHT, width=2)
    ellipse(c, cx, h * 0.18, 3, 3)
    fill_stroke(c, P.NIGHT_LIGHT, width=1.5)


def draw_fence(c, w, h, s):
    n = int(w // 36)
    for y in (h * 0.38, h * 0.7):
        rrect(c, 2, y - 5, w - 4, 10, 4)
        fill_stroke(c, vgrad(y - 5, y + 5, [(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)]), width=1.8)
    for i in range(n + 1):
        x = 8 + i * (w - 16) / float(n)
        poly(c, [(x - 6, 10), (x, 2), (x + 6, 10), (x + 6, h - 2), (x - 6, h - 2)])
        fill_stroke(c, lgrad(x - 6, 0, x + 6, 0, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=1.8)


def draw_mushrooms(c, w, h, s):
    for (x, y, r, col) in ((w * 0.3, h * 0.55, w * 0.22, P.APPLE), (w * 0.68, h * 0.42, w * 0.28, P.ORANGE),
                           (w * 0.52, h * 0.75, w * 0.14, P.GOLD)):
        rrect(c, x - r * 0.3, y, r * 0.6, h - y - 2, 4)
        fill_stroke(c, "#fff4d6", width=1.6)
        c.move_to(x - r, y + 2)
        c.curve_to(x - r, y - r * 1.1, x + r, y - r * 1.1, x + r, y + 2)
        c.close_path()
        fill_stroke(c, rgrad(x - r * 0.3, y - r * 0.6, r * 1.3, [(0, mix(col, "#ffffff", 0.35)), (1, col)]), width=2)
        ellipse(c, x - r * 0.35, y - r * 0.35, r * 0.15, r * 0.12)
        ellipse(c, x + r * 0.3, y - r * 0.2, r * 0.12, r * 0.1)
        set_col(c, "#fff4d6")
        c.fill()


def draw_rock(c, w, h, s):
    smooth_poly(c, [(6, h - 2), (4, h * 0.6), (w * 0.2, h * 0.25), (w * 0.45, h * 0.08), (w * 0.75, h * 0.2),
                    (w - 4, h * 0.55), (w - 6, h - 2)])
    fill_stroke(c, rgrad(w * 0.4, h * 0.3, w * 0.6, [(0, P.STONE_LIGHT), (0.6, P.STONE), (1, P.STONE_DARK)]), width=2.4)
    c.save()
    smooth_poly(c, [(6, h - 2), (4, h * 0.6), (w * 0.2, h * 0.25), (w * 0.45, h * 0.08), (w * 0.75, h * 0.2),
                    (w - 4, h * 0.55), (w - 6, h - 2)])
    c.clip()
    smooth_poly(c, [(0, 0), (w, 0), (w, h * 0.28), (w * 0.6, h * 0.3), (w * 0.4, h * 0.22), (0, h * 0.35)])
    set_col(c, P.LEAF, 0.8)
    c.fill()
    c.restore()


def draw_signpost(c, w, h, s):
    rrect(c, w / 2.0 - 4, h * 0.3, 8, h * 0.7 - 2, 3)
    fill_stroke(c, vgrad(0, h, [(0, P.WOOD), (1, P.WOOD_DARK)]), width=2)
    poly(c, [(6, h * 0.12), (w - 18, h * 0.12), (w - 4, h * 0.27), (w - 18, h * 0.42), (6, h * 0.42)])
    fill_stroke(c, vgrad(h * 0.1, h * 0.42, [(0, P.WOOD_LIGHT), (1, P.WOOD)]), width=2.2)
    # a little apple painted on the sign
    c.save()
    c.translate(w * 0.42 - 8, h * 0.27 - 9)
    c.scale(0.55, 0.55)
    from creatures import draw_apple
    draw_apple(c, 32, 32, {})
    c.restore()
