"""Pictures of the results screen (GFX/RESULTS): the overlay panel, the big stars, the sparkle,
the high-score badge, the skip button and the 41-frame lose animation.
"""
import math

import owlart
import widgets as W
from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, rounded_poly, lin, rad, fill, stroke,
                    fill_outline, soft_shadow, glow, star_points, write_sheet, frame_map, blit, rng)
from ingame import apple, sparkle
from levels import star_shape


def overlay():
    w, h = 880, 600
    s, c = surface(w, h)

    def panel(cc):
        rrect(cc, 20, 16, w - 40, h - 36, 56)
    soft_shadow(c, w, h, panel, 0, 10, 16, 0.6)
    panel(c)
    fill_outline(c, lin(0, 16, 0, h - 20, [(0, P.NIGHT_LIGHT, 0.93), (0.6, P.NIGHT, 0.93),
                                           (1, P.NIGHT_DEEP, 0.95)]), width=6)
    rrect(c, 36, 32, w - 72, h - 68, 44)
    stroke(c, P.GOLD, 4, 0.85)
    # moonlit glow at the top, stars scattered
    ellipse(c, w / 2, 40, w * 0.42, 90)
    fill(c, rad(w / 2, 40, 0, w * 0.42, [(0, P.MOON_GLOW, 0.18), (1, P.MOON_GLOW, 0.0)]))
    r = rng(41)
    for i in range(30):
        x, y = r.uniform(60, w - 60), r.uniform(50, h - 60)
        circle(c, x, y, r.choice((0.9, 1.3, 1.8)))
        fill(c, (P.STAR, r.uniform(0.15, 0.5)))
    # leafy corners
    for (x, y, a) in ((44, 44, 0.8), (w - 44, 44, 2.3), (44, h - 50, -0.8), (w - 44, h - 50, -2.3)):
        c.save()
        c.translate(x, y)
        c.rotate(a)
        for k in (-0.5, 0.5):
            c.save()
            c.rotate(k)
            ellipse(c, 22, 0, 20, 8)
            fill_outline(c, lin(0, -8, 0, 8, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]), width=2.5)
            c.restore()
        c.restore()
        apple(c, x, y + 2, 14)
    save(s, "GFX/RESULTS/ct_overlay.png")


def stars():
    w = h = 130
    s, c = surface(w, h)
    glow(c, w, h, lambda cc: star_shape(cc, 65, 68, 54), P.GOLD_LIGHT, 10, 0.6)
    star_shape(c, 65, 68, 54)
    fill_outline(c, rad(55, 52, 0, 64, [(0, "#fff6c8"), (0.45, P.GOLD_LIGHT), (0.8, P.GOLD), (1, P.GOLD_DARK)]),
                 width=5)
    ellipse(c, 50, 48, 12, 7)
    fill(c, ("#ffffff", 0.7))
    save(s, "GFX/RESULTS/ct_star.png")
    s, c = surface(w, h)
    star_shape(c, 65, 68, 54)
    fill(c, (P.NIGHT_DEEP, 0.7), preserve=True)
    stroke(c, P.NIGHT_HAZE, 5, 0.9)
    star_shape(c, 65, 68, 40)
    stroke(c, P.NIGHT_HAZE, 2, 0.5)
    save(s, "GFX/RESULTS/ct_no_star.png")
    s, c = surface(72, 72)
    sparkle(c, 36, 36, 30, 1.0, P.GOLD_LIGHT)
    sparkle(c, 36, 36, 14, 1.0, "#ffffff", rot=math.pi / 4)
    save(s, "GFX/RESULTS/ct_sparkle.png")


def high_score():
    # a crowned golden rosette; no words, so one picture serves both languages
    w = h = 180
    s, c = surface(w, h)
    cx, cy = 90, 100
    pts = []
    for i in range(32):
        a = i * math.pi / 16
        r = 64 if i % 2 == 0 else 54
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    glow(c, w, h, lambda cc: poly(cc, pts), P.GOLD_LIGHT, 12, 0.6)
    for side in (-1, 1):
        poly(c, [(cx + side * 10, cy + 40), (cx + side * 40, cy + 78), (cx + side * 24, cy + 76),
                 (cx + side * 18, cy + 86), (cx + side * 0, cy + 48)])
        fill_outline(c, P.APPLE, width=3)
    poly(c, pts)
    fill_outline(c, lin(0, cy - 64, 0, cy + 64, [(0, P.GOLD_LIGHT), (1, P.GOLD_DARK)]), width=4)
    circle(c, cx, cy, 44)
    fill_outline(c, rad(cx - 10, cy - 14, 0, 50, [(0, P.APPLE_LIGHT), (1, P.APPLE_DARK)]), width=3)
    star_shape(c, cx, cy + 2, 28)
    fill_outline(c, lin(0, cy - 28, 0, cy + 28, [(0, "#ffffff"), (1, P.GOLD_LIGHT)]), width=3)
    # crown
    crown = [(cx - 34, cy - 44), (cx - 38, cy - 80), (cx - 17, cy - 60), (cx, cy - 88), (cx + 17, cy - 60),
             (cx + 38, cy - 80), (cx + 34, cy - 44)]
    poly(c, crown)
    fill_outline(c, lin(0, cy - 88, 0, cy - 44, [(0, P.GOLD_LIGHT), (1, P.GOLD)]), width=4)
    for (x, y) in ((cx - 38, cy - 80), (cx, cy - 88), (cx + 38, cy - 80)):
        circle(c, x, y, 6)
        fill_outline(c, P.APPLE_LIGHT, width=2)
    sparkle(c, cx + 60, cy - 60, 12, 1.0)
    sparkle(c, cx - 64, cy + 30, 9, 1.0)
    save(s, "GFX/RESULTS/ct_high_score.png")


def skip_button():
    W.button("GFX/RESULTS/bt_skip", 136, 116, W.icon_skip, W.ORANGE)


def lose_anim():
    # 41 frames at 0.08 s, kept on the last one: an apple rolls off, falls, the owl's face drops
    w, h = 400, 500   # tall enough that the owl and her cloud stay under the text above
    ground = h - 40
    frames = []
    n = 15
    for i in range(n):
        t = i / (n - 1.0)
        s, c = surface(w, h)
        # a soft puddle of shade to stand on
        ellipse(c, w / 2, ground, 150, 18)
        fill(c, rad(w / 2, ground, 0, 150, [(0, P.SHADOW, 0.5), (1, P.SHADOW, 0.0)]))
        sad = min(1.0, t * 1.6)
        look_down = min(1.0, t * 2)
        o = owlart.owl_surface({"sad": sad, "look": (0.6 * look_down, 0.6 * look_down),
                                "tilt": -10 * sad, "bob": -2 * sad, "wing": 0.0}, scale=1.2)
        blit(c, o, w / 2 - 40 - o.get_width() / 2, ground - o.get_height() + 6)
        # the apple rolls to the right, off the ledge, and lands
        if t < 0.5:
            u = t / 0.5
            ax, ay, rot = w / 2 + 20 + 110 * u, ground - 22, u * 6
        elif t < 0.8:
            u = (t - 0.5) / 0.3
            ax, ay, rot = w / 2 + 130 + 20 * u, ground - 22 + 40 * u * u, 6 + u * 3
        else:
            u = (t - 0.8) / 0.2
            ax, ay, rot = w / 2 + 150, ground + 18 - 8 * math.sin(u * math.pi) * (1 - u), 9
        c.save()
        c.translate(ax, ay)
        c.rotate(rot)
        apple(c, 0, 0, 20)
        c.restore()
        # a tear when it is lost
        if t > 0.6:
            u = (t - 0.6) / 0.4
            ty = ground - 112 + 30 * u
            ellipse(c, w / 2 - 40 - 22, ty, 4, 6)
            fill_outline(c, (P.ICE, 0.9), width=1.5)
        # a little rain cloud gathers above
        ca = min(1.0, max(0.0, (t - 0.3) / 0.4))
        if ca > 0:
            cx, cy = w / 2 + 70, ground - 150
            for (dx, dy, r) in ((-20, 4, 15), (0, -4, 19), (20, 4, 15)):
                circle(c, cx + dx, cy + dy, r)
                fill(c, (P.STONE_LIGHT, 0.85 * ca))
            for k in range(4):
                x = cx - 21 + k * 14
                y = cy + 20 + ((t * 400 + k * 17) % 40)
                c.move_to(x, y)
                c.line_to(x - 2, y + 8)
                stroke(c, P.ICE, 2.5, 0.8 * ca)
        frames.append(s)
    names = ["Score_perdu.%04d.png" % i for i in range(1, 42)]
    write_sheet("GFX/RESULTS/Score_perdu.plist", names, frames, frame_map(41, n), trim=True)


def build():
    overlay()
    stars()
    high_score()
    skip_button()
    lose_anim()
