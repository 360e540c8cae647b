"""Pictures of the level selector (GFX/Levels): the three world backgrounds, level icons in
their three looks, digits sheet, stars, medals, page dots and the animated decoration.
"""
import math

import cairo

import scenery
import widgets as W
from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, rounded_poly, lin, rad, fill, stroke,
                    fill_outline, soft_shadow, glow, star_points, write_sheet, frame_map, blit, rng,
                    fancy_text, to_pil, from_pil)
from ingame import apple, sparkle

WORLD_TILE = {1: (P.LEAF_LIGHT, P.LEAF, P.LEAF_DARK), 2: ("#d4f0ff", "#7fb7d6", "#3f6f9a"),
              3: ("#ffc06a", P.ORANGE, "#9a4a14")}


def backgrounds():
    for world in (1, 2, 3):
        w, h = 1136, 640
        s, c = surface(w, h)
        scenery.night_scene(c, w, h, world=world, seed=40 + world, moon_at=(0.12, 0.16), moon_r=44,
                            n_trees=8, tree_row=0.99, calm_centre=False)
        # a quiet band behind the row of level icons
        rrect(c, 10, 640 - 330, w - 20, 240, 40)
        fill(c, (P.NIGHT_DEEP, 0.35))
        scenery.vignette(c, w, h, 0.4)
        save(s, "GFX/Levels/bg_lvl_%02d.png" % world, opaque=True)


def star_shape(c, x, y, r, inner=0.48):
    rounded_poly(c, star_points(x, y, r, r * inner, 5), r * 0.12)


def small_star():
    s, c = surface(38, 38)
    star_shape(c, 19, 20, 17)
    fill_outline(c, rad(16, 15, 0, 20, [(0, P.GOLD_LIGHT), (0.6, P.GOLD), (1, P.GOLD_DARK)]), width=2.5)
    ellipse(c, 15, 15, 4, 2.5)
    fill(c, ("#ffffff", 0.6))
    save(s, "GFX/Levels/ct_star.png")


def level_icons():
    # Taller than its drawing is at the top: the plate of best points sits low enough that the
    # score clears the lowest star; T rows of margin keep the top where the level number is.
    w, h = 196, 240
    T = 13
    for world in (1, 2, 3):
        light, mid, dark = WORLD_TILE[world]

        def face(c, w_, h_, pressed, light=light, mid=mid, dark=dark, world=world):
            off = 5 if pressed else 0

            def tile(cc):
                rrect(cc, 12, 10 + T + off, w - 24, h - 28 - T, 34)
            soft_shadow(c, w, h, tile, 0, 4 if pressed else 10, 6 if pressed else 10, 0.55)
            tile(c)
            fill_outline(c, lin(0, 10 + T, 0, h - 18, [(0, dark), (1, P.mix(dark, P.OUTLINE, 0.4))]), width=4)
            rrect(c, 22, 20 + T + off, w - 44, h - 48 - T, 26)
            if pressed:
                fill(c, lin(0, 20 + T, 0, h - 28, [(0, P.mix(mid, dark, 0.5)), (1, mid)]))
            else:
                fill(c, lin(0, 20 + T, 0, h - 28, [(0, light), (0.45, mid), (1, P.mix(mid, dark, 0.4))]))
            # upper disc where the level number sits
            circle(c, w / 2, 58 + T + off, 40)
            fill(c, (P.NIGHT_DEEP, 0.55 if not pressed else 0.7))
            circle(c, w / 2, 58 + T + off, 40)
            stroke(c, P.TEXT, 3, 0.6)
            # lower plate for the best points (the score is written 73 units under the centre)
            rrect(c, 36, h / 2 + 58 + off, w - 72, 28, 14)
            fill(c, (P.NIGHT_DEEP, 0.5))
            # gloss, or the inner shadow of a pressed tile
            if not pressed:
                ellipse(c, w / 2, 34 + T, 62, 12)
                fill(c, lin(0, 22 + T, 0, 46 + T, [(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)]))
            else:
                c.save()
                rrect(c, 22, 20 + T + off, w - 44, h - 48 - T, 26)
                c.clip()
                ellipse(c, w / 2, 6 + T + off, 110, 30)
                fill(c, (P.OUTLINE, 0.35))
                c.restore()
            # a leaf on the corner (world 2: a leaf in the blue of its hills, world 3: an autumn leaf)
            leaf_col = {1: P.LEAF_LIGHT, 2: "#9fb8e0", 3: P.ORANGE}[world]
            c.save()
            c.translate(w - 34, 26 + T + off)
            c.rotate(0.7)
            ellipse(c, 0, 0, 16, 8)
            fill_outline(c, leaf_col, width=2.5)
            c.restore()
        s, c = surface(w, h)
        face(c, w, h, False)
        up = to_pil(s)
        save(up, "GFX/Levels/bt_lvl_%02d_up.png" % world)
        s, c = surface(w, h)
        face(c, w, h, True)
        save(s, "GFX/Levels/bt_lvl_%02d_dw.png" % world)
        lk = from_pil(W.greyed(up, 0.55))
        c = cairo.Context(lk)
        W.padlock(c, w / 2, h / 2 - 8, 1.9)
        save(lk, "GFX/Levels/bt_lvl_%02d_lk.png" % world)


def digits():
    frames = []
    names = []
    for d in range(10):
        s, c = surface(60, 76)
        fancy_text(c, str(d), 30, 39, 66, fill_paint=lin(0, 10, 0, 70, [(0, "#ffffff"), (0.5, P.GOLD_LIGHT),
                                                                           (1, P.GOLD)]),
                   ow=5, w=60, h=76)
        frames.append(s)
        names.append("ct_%d.png" % d)
    write_sheet("GFX/Levels/sps_chiffres.plist", names, frames)


def medal(c, x, y, k, metal, rank):
    light, mid, dark = metal
    # ribbon
    for side in (-1, 1):
        poly(c, [(x + side * 8 * k, y - 70 * k), (x + side * 30 * k, y - 70 * k), (x + side * 18 * k, y - 20 * k),
                 (x + side * 2 * k, y - 24 * k)])
        fill_outline(c, P.APPLE if side < 0 else P.NIGHT_LIGHT, width=3 * k)
    circle(c, x, y + 10 * k, 44 * k)
    fill_outline(c, rad(x - 14 * k, y - 6 * k, 0, 52 * k, [(0, light), (0.6, mid), (1, dark)]), width=4 * k)
    circle(c, x, y + 10 * k, 34 * k)
    stroke(c, dark, 3 * k, 0.8)
    # stars of the rank
    pos = {1: [(0, 10)], 2: [(-13, 12), (13, 12)], 3: [(-16, 18), (16, 18), (0, -2)]}[rank]
    for dx, dy in pos:
        star_shape(c, x + dx * k, y + dy * k, 12 * k)
        fill_outline(c, lin(0, y - 10 * k, 0, y + 30 * k, [(0, "#ffffff"), (1, light)]), width=2 * k)
    ellipse(c, x - 16 * k, y - 10 * k, 10 * k, 6 * k)
    fill(c, ("#ffffff", 0.5))


METALS = {1: ("#f3c28f", "#c9803d", "#7a4418"), 2: ("#ffffff", "#c4cad8", "#6d7488"),
          3: (P.GOLD_LIGHT, P.GOLD, P.GOLD_DARK)}


def medals():
    w, h = 130, 150
    for rank in (1, 2, 3):
        s, c = surface(w, h)
        soft_shadow(c, w, h, lambda cc: circle(cc, 65, 92, 44), 0, 5, 8, 0.5)
        medal(c, 65, 82, 1.0, METALS[rank], rank)
        save(s, "GFX/Levels/ct_medal_%d.png" % rank)
    s, c = surface(w, h)
    circle(c, 65, 92, 44)
    fill(c, (P.NIGHT_DEEP, 0.55), preserve=True)
    c.set_dash([8, 6])
    stroke(c, P.TEXT, 3, 0.8)
    c.set_dash([])
    star_shape(c, 65, 94, 18)
    stroke(c, P.TEXT, 3, 0.55)
    save(s, "GFX/Levels/ct_no_medal.png")


def dots():
    s, c = surface(34, 34)
    circle(c, 17, 17, 11)
    fill(c, (P.NIGHT_DEEP, 0.6), preserve=True)
    stroke(c, P.TEXT, 3, 0.8)
    save(s, "GFX/Levels/pagination_unselect.png")
    s, c = surface(34, 34)
    glow(c, 34, 34, lambda cc: circle(cc, 17, 17, 11), P.GOLD_LIGHT, 6, 0.8)
    circle(c, 17, 17, 12)
    fill_outline(c, rad(14, 13, 0, 14, [(0, P.GOLD_LIGHT), (1, P.GOLD)]), width=3)
    save(s, "GFX/Levels/pagination_select.png")


# ---------------------------------------------------------------- decoration: four loops of 125 frames

DW, DH = 240, 160


def deco_branch(t):
    s, c = surface(DW, DH)
    sway = math.sin(2 * math.pi * t) * 0.05
    c.translate(DW - 10, 0)
    c.rotate(sway)
    c.move_to(0, 0)
    c.curve_to(-30, 30, -120, 30, -200, 40)
    stroke(c, P.OUTLINE, 11)
    c.move_to(0, 0)
    c.curve_to(-30, 30, -120, 30, -200, 40)
    stroke(c, P.WOOD, 6)
    r = rng(4)
    for i in range(8):
        x = -20 - i * 24
        y = 22 + i * 2.2
        up = -1 if i % 2 else 1
        c.save()
        c.translate(x, y)
        c.rotate(up * (0.6 + r.uniform(-0.3, 0.3)) + sway * 3)
        ellipse(c, 0, up * 11, 7, 13)
        fill_outline(c, lin(0, -12, 0, 12, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]), width=2)
        c.restore()
    for x, ln in ((-70, 40), (-150, 60)):
        swing = math.sin(2 * math.pi * t + x) * 4
        y0 = 30
        c.move_to(x, y0)
        c.line_to(x + swing, y0 + ln)
        stroke(c, P.WOOD_DARK, 2.5)
        apple(c, x + swing, y0 + ln + 14, 13)
    return s


def deco_fireflies(t, seed):
    s, c = surface(DW, DH)
    r = rng(seed)
    for i in range(4):
        ax, ay = r.uniform(30, DW - 30), r.uniform(30, DH - 30)
        fx, fy, ph = r.choice((1, 2)), r.choice((1, 2, 3)), r.uniform(0, 6.3)
        x = ax + 22 * math.sin(2 * math.pi * fx * t + ph)
        y = ay + 14 * math.sin(2 * math.pi * fy * t + ph * 1.7)
        glow_a = 0.5 + 0.5 * math.sin(2 * math.pi * 3 * t + ph)
        circle(c, x, y, 14)
        fill(c, rad(x, y, 0, 14, [(0, P.GOLD_LIGHT, 0.7 * glow_a), (1, P.GOLD_LIGHT, 0.0)]))
        circle(c, x, y, 3)
        fill(c, ("#fffbd0", 0.5 + 0.5 * glow_a))
    return s


def deco_stars(t):
    s, c = surface(DW, DH)
    r = rng(12)
    for i in range(6):
        x, y, ph = r.uniform(20, DW - 20), r.uniform(15, DH * 0.6), r.uniform(0, 1)
        a = max(0.0, math.sin(2 * math.pi * (t * 2 + ph)))
        if a > 0.05:
            sparkle(c, x, y, 8 * a + 2, a, P.STAR)
    return s


def deco_bat(t):
    s, c = surface(DW, DH)
    x = DW / 2 + 90 * math.sin(2 * math.pi * t)
    y = DH / 2 + 28 * math.sin(4 * math.pi * t)
    flap = math.sin(2 * math.pi * t * 14)
    facing = 1 if math.cos(2 * math.pi * t) > 0 else -1
    c.translate(x, y)
    c.scale(facing, 1)
    for side in (-1, 1):
        lift = -10 * flap
        c.move_to(side * 5, 0)
        c.curve_to(side * 14, -10 + lift, side * 26, -12 + lift, side * 30, -4 + lift)
        c.curve_to(side * 24, 0, side * 20, 2, side * 16, 6 + lift * 0.3)
        c.curve_to(side * 12, 2, side * 8, 6, side * 5, 4)
        c.close_path()
        fill_outline(c, P.BAT, width=2)
    ellipse(c, 0, 2, 7, 8)
    fill_outline(c, P.BAT_DARK, width=2)
    for dx in (-3, 3):
        circle(c, dx, 0, 1.6)
        fill(c, P.GOLD_LIGHT)
    return s


def decoration():
    drawings = []
    names = []
    mapping = []
    loops = [(12, deco_branch), (28, lambda t: deco_fireflies(t, 5)), (28, deco_stars), (28, deco_bat)]
    for k, (n, fn) in enumerate(loops, 1):
        first = len(drawings)
        for i in range(n):
            drawings.append(fn(i / float(n)))
        for f, di in enumerate(frame_map(125, n), 1):
            names.append("Level1_anim%d.%04d.png" % (k, f))
            mapping.append(first + di)
    write_sheet("GFX/Levels/Level1_anim1.plist", names, drawings, mapping, trim=True)


def build():
    backgrounds()
    small_star()
    level_icons()
    digits()
    medals()
    dots()
    decoration()
