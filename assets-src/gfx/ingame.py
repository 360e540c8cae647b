"""Pictures of GFX/Common (shared buttons, pixels, common background) and GFX/InGame (HUD,
aiming arrow and gauges, accessory dial, pause frame, the owl's aiming pose, the owl's throw,
the apple's spark and explosion, the snowball's spark).
"""
import math

from PIL import Image

import owlart
import scenery
import widgets as W
from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, rounded_poly, lin, rad, fill, stroke,
                    fill_outline, soft_shadow, glow, star_points, write_sheet, frame_map, to_pil, blit, rng,
                    fancy_text)


def common():
    s, c = surface(1, 1)
    c.rectangle(0, 0, 1, 1)
    fill(c, "#ffffff")
    save(s, "GFX/Common/white_pixel.png")
    s, c = surface(1, 1)
    save(s, "GFX/Common/ct_pixel_blank.png")

    s, c = surface(1136, 640)
    scenery.night_scene(c, 1136, 640, world=1, seed=11, moon_at=(0.84, 0.17), moon_r=48, calm_centre=True,
                        n_trees=7, tree_row=0.95)
    scenery.vignette(c, 1136, 640, 0.5)
    # a soft darker centre so white labels read well
    c.rectangle(0, 0, 1136, 640)
    fill(c, rad(568, 330, 60, 520, [(0, P.NIGHT_DEEP, 0.35), (1, P.NIGHT_DEEP, 0.0)]))
    save(s, "GFX/Common/bg_common.png", opaque=True)

    bw, bh = 136, 116
    W.button("GFX/Common/bt_back", bw, bh, lambda c, k: W.icon_arrow(c, k, -1), W.GOLD)
    W.button("GFX/Common/bt_lvl", bw, bh, W.icon_grid, W.NIGHT)
    W.button("GFX/Common/bt_reload", bw, bh, W.icon_reload, W.ORANGE, icon_kind="custom")
    W.button("GFX/Common/bt_next", bw, bh, W.icon_next, W.LEAF)
    W.button("GFX/Common/bt_ok", bw, bh, W.icon_check, W.LEAF)
    W.button("GFX/Common/bt_play", bw, bh, W.icon_play, W.LEAF)
    W.button("GFX/Common/bt_pause", 100, 100, W.icon_pause, W.GOLD)
    # single-picture buttons of the designers' screens
    W.single("GFX/Common/bt_left_up.png", 110, 110, lambda c, k: W.icon_arrow(c, k, -1), W.NIGHT)
    W.single("GFX/Common/bt_right_up.png", 110, 110, lambda c, k: W.icon_arrow(c, k, 1), W.NIGHT)
    W.single("GFX/Common/bt_dl_up.png", 110, 110, W.icon_download, W.LEAF)


# ---------------------------------------------------------------- HUD and aiming

def hud():
    w, h = 118, 640
    s, c = surface(w, h)
    # soft shadow on the play side
    c.rectangle(112, 0, 6, h)
    fill(c, lin(112, 0, 118, 0, [(0, P.SHADOW, 0.55), (1, P.SHADOW, 0.0)]))
    c.rectangle(0, 0, 112, h)
    fill(c, lin(0, 0, 112, 0, [(0, P.NIGHT_DEEP), (0.8, P.NIGHT), (1, P.NIGHT_LIGHT)]))
    # a wooden edge and a few stars
    c.rectangle(104, 0, 8, h)
    fill(c, lin(104, 0, 112, 0, [(0, P.WOOD_DARK), (0.5, P.WOOD_LIGHT), (1, P.WOOD_DARK)]))
    r = rng(77)
    for i in range(26):
        x, y = r.uniform(8, 96), r.uniform(0, h)
        circle(c, x, y, r.choice((0.8, 1.1, 1.5)))
        fill(c, (P.STAR, r.uniform(0.2, 0.6)))
    # slots behind the pause and sound buttons and the apple counter
    for cy, hh in ((50, 96), (160, 96), (490, 240)):
        rrect(c, 8, cy - hh / 2, 92, hh, 22)
        fill(c, (P.NIGHT_DEEP, 0.55))
        rrect(c, 8, cy - hh / 2, 92, hh, 22)
        stroke(c, P.NIGHT_HAZE, 2, 0.35)
    save(s, "GFX/InGame/ct_gui_bg.png")

    W.button("GFX/InGame/bt_son_on", 100, 100, W.sound_on_icon, W.NIGHT, icon_kind="custom")
    W.button("GFX/InGame/bt_son_off", 100, 100, W.sound_off_icon, W.NIGHT, icon_kind="custom")

    # apple icon of the counter
    s, c = surface(76, 80)
    soft_shadow(c, 76, 80, lambda cc: circle(cc, 38, 46, 28), 0, 4, 6, 0.5)
    apple(c, 38, 46, 28)
    save(s, "GFX/InGame/ct_apple_count.png")


def apple(c, x, y, r, col=P.APPLE):
    """A big glossy apple with a leaf (icons; the level's apple element is drawn elsewhere)."""
    c.move_to(x, y - r * 0.72)
    c.curve_to(x - r * 0.35, y - r * 1.1, x - r * 1.1, y - r * 1.0, x - r * 1.0, y - r * 0.05)
    c.curve_to(x - r * 0.95, y + r * 0.75, x - r * 0.35, y + r * 1.05, x, y + r * 0.85)
    c.curve_to(x + r * 0.35, y + r * 1.05, x + r * 0.95, y + r * 0.75, x + r * 1.0, y - r * 0.05)
    c.curve_to(x + r * 1.1, y - r * 1.0, x + r * 0.35, y - r * 1.1, x, y - r * 0.72)
    c.close_path()
    fill_outline(c, rad(x - r * 0.35, y - r * 0.3, 0, r * 1.3,
                        [(0, P.mix(col, "#ffffff", 0.3)), (0.6, col), (1, P.mix(col, P.OUTLINE, 0.4))]),
                 width=max(2, r * 0.1))
    ellipse(c, x - r * 0.42, y - r * 0.3, r * 0.2, r * 0.32)
    fill(c, ("#ffffff", 0.55))
    c.move_to(x, y - r * 0.7)
    c.curve_to(x + r * 0.05, y - r * 1.0, x + r * 0.15, y - r * 1.15, x + r * 0.2, y - r * 1.25)
    stroke(c, P.OUTLINE, r * 0.22)
    c.move_to(x, y - r * 0.7)
    c.curve_to(x + r * 0.05, y - r * 1.0, x + r * 0.15, y - r * 1.15, x + r * 0.2, y - r * 1.25)
    stroke(c, P.WOOD_DARK, r * 0.1)
    c.move_to(x + r * 0.12, y - r * 1.0)
    c.curve_to(x + r * 0.5, y - r * 1.35, x + r * 0.9, y - r * 1.2, x + r * 1.0, y - r * 1.0)
    c.curve_to(x + r * 0.7, y - r * 0.8, x + r * 0.4, y - r * 0.8, x + r * 0.12, y - r * 1.0)
    c.close_path()
    fill_outline(c, lin(0, y - r * 1.3, 0, y - r * 0.8, [(0, P.LEAF_LIGHT), (1, P.LEAF)]), width=max(1.5, r * 0.07))


def aiming():
    # The aiming arrow starts at the apple (left middle anchor) and the power gauge (132 x 25 at
    # most, tinted by the power colour) grows over its shaft from the same point.
    w, h = 176, 56
    s, c = surface(w, h)
    cy = h / 2

    def arrow(cc):
        rounded_poly(cc, [(2, cy - 16), (136, cy - 16), (136, cy - 26), (172, cy), (136, cy + 26),
                          (136, cy + 16), (2, cy + 16)], 6)
    arrow(c)
    fill(c, lin(0, 0, w, 0, [(0, P.NIGHT_DEEP, 0.35), (1, P.NIGHT_DEEP, 0.65)]), preserve=True)
    stroke(c, P.TEXT, 3.5, 0.95)
    # tick marks every tenth of the gauge
    for i in range(1, 10):
        x = 2 + i * 13.2
        c.move_to(x, cy + 10)
        c.line_to(x, cy + 15)
        stroke(c, P.TEXT, 1.5, 0.5)
    save(s, "GFX/InGame/ct_jauge_tir_bg.png")

    # the gauge: light so that the power colour tints it well; rounded right end
    s, c = surface(132, 25)
    rrect(c, 0, 3, 132, 19, 9)
    fill(c, lin(0, 3, 0, 22, [(0, "#ffffff"), (0.5, "#f0f0f0"), (1, "#bdbdbd")]))
    rrect(c, 4, 5, 124, 5, 2.5)
    fill(c, ("#ffffff", 0.8))
    save(s, "GFX/InGame/ct_jauge_tir_jauge.png")

    # the off-screen marker: a big arrow pointing right (turned to point up in play)
    s, c = surface(70, 60)

    def big(cc):
        rounded_poly(cc, [(6, 20), (34, 20), (34, 6), (64, 30), (34, 54), (34, 40), (6, 40)], 5)
    soft_shadow(c, 70, 60, big, 0, 2, 4, 0.5)
    big(c)
    fill_outline(c, lin(0, 6, 0, 54, [(0, P.GOLD_LIGHT), (1, P.ORANGE)]), width=3.5)
    save(s, "GFX/InGame/ct_right_arrow_big.png")

    # the tutorial's drag trace: a dotted line from the apple towards where the finger goes
    # (anchored at its bottom left, turned 70 degrees up over the owl)
    w, h = 290, 30
    s, c = surface(w, h)
    cy = h - 12
    for i in range(11):
        x = 10 + i * 24
        rr = 4.5 + i * 0.35
        circle(c, x, cy, rr + 2)
        fill(c, (P.OUTLINE, 0.6))
        circle(c, x, cy, rr)
        fill(c, P.TEXT)
    rounded_poly(c, [(262, cy - 11), (286, cy), (262, cy + 10)], 3)
    fill_outline(c, P.GOLD_LIGHT, width=3)
    save(s, "GFX/InGame/ct_jauge_tir_trace.png")


def accessory_panel():
    # angle dial around a thrower: an arc of notches over the top half, zero pointing up
    w = h = 220
    cx = cy = 110
    s, c = surface(w, h)
    c.new_sub_path()
    c.arc(cx, cy, 92, math.radians(180), math.radians(360))
    stroke(c, P.OUTLINE, 16, 0.7)
    c.new_sub_path()
    c.arc(cx, cy, 92, math.radians(180), math.radians(360))
    stroke(c, P.TEXT, 7, 0.8)
    for i in range(0, 19):
        a = math.radians(180 + i * 10)
        r0 = 80 if i % 3 == 0 else 85
        c.move_to(cx + r0 * math.cos(a), cy + r0 * math.sin(a))
        c.line_to(cx + 100 * math.cos(a), cy + 100 * math.sin(a))
        stroke(c, P.OUTLINE, 5 if i % 3 == 0 else 3.5)
        c.move_to(cx + r0 * math.cos(a), cy + r0 * math.sin(a))
        c.line_to(cx + 100 * math.cos(a), cy + 100 * math.sin(a))
        stroke(c, P.GOLD_LIGHT if i != 9 else P.LEAF_LIGHT, 2.5 if i % 3 == 0 else 1.5)
    circle(c, cx, cy, 8)
    fill_outline(c, P.GOLD, width=2.5)
    save(s, "GFX/InGame/ct_jauge.png")

    # the pointer: bottom middle anchor at the thrower, green dot at the tip
    s, c = surface(26, 104)
    c.move_to(13, 100)
    c.line_to(13, 20)
    stroke(c, P.OUTLINE, 7)
    c.move_to(13, 100)
    c.line_to(13, 20)
    stroke(c, P.TEXT, 3)
    circle(c, 13, 13, 10)
    fill_outline(c, rad(10, 10, 0, 12, [(0, P.LEAF_LIGHT), (1, P.GREEN_OK)]), width=3)
    save(s, "GFX/InGame/ct_greendot.png")

    # vertical power scale: bars 30 wide and up to 101 high grow inside it from the bottom
    w, h = 50, 110
    s, c = surface(w, h)
    rrect(c, 3, 1, 44, 106, 10)
    fill(c, (P.NIGHT_DEEP, 0.7), preserve=True)
    stroke(c, P.TEXT, 3, 0.9)
    for i in range(1, 10):
        y = 108 - 1 - i * 10
        c.move_to(4, y)
        c.line_to(10, y)
        c.move_to(40, y)
        c.line_to(46, y)
        stroke(c, P.TEXT, 1.6, 0.6)
    save(s, "GFX/InGame/ct_jauge_verticale.png")


def pause_frame():
    w, h = 760, 540
    s, c = surface(w, h)

    def frame(cc):
        rrect(cc, 20, 16, w - 40, h - 40, 48)
    soft_shadow(c, w, h, frame, 0, 10, 16, 0.6)
    frame(c)
    fill_outline(c, lin(0, 16, 0, h - 24, [(0, P.NIGHT_LIGHT, 0.96), (1, P.NIGHT_DEEP, 0.96)]), width=6)
    rrect(c, 34, 30, w - 68, h - 68, 38)
    stroke(c, P.GOLD, 4, 0.85)
    # moon and stars ornaments
    scenery.moon(c, w, h, 92, 86, 26, halo=False, crescent=0.45)
    r = rng(5)
    for i in range(14):
        x, y = r.uniform(150, w - 60), r.uniform(50, 140)
        circle(c, x, y, r.choice((1.0, 1.4, 2.0)))
        fill(c, (P.STAR, r.uniform(0.4, 0.9)))
    # a branch with leaves along the bottom
    c.move_to(40, h - 60)
    c.curve_to(200, h - 90, 500, h - 40, w - 40, h - 70)
    stroke(c, P.WOOD_DARK, 6, 0.9)
    for i in range(9):
        x = 70 + i * 75
        y = h - 60 - 12 * math.sin(i)
        ellipse(c, x, y - 8, 12, 6)
        fill(c, (P.LEAF, 0.8))
    save(s, "GFX/InGame/ct_overlay_pause.png")


# ---------------------------------------------------------------- the owl's aiming pose and throw

def owl_pose():
    # body without feet, same 120 x 140 box as the level owl; the feet are separate pieces.
    body = owlart.owl_body_only({"look": (0.35, -0.2), "wing": 0.15})
    save(body, "GFX/InGame/Noctelle1_PreShoot_CORPS.png")
    # fixed foot: placed 44 below the body centre, while the drawn foot sits 64 below it
    s, c = surface(40, 60)
    owlart.draw_foot(c, 20, 50)
    save(s, "GFX/InGame/Noctelle1_PreShoot_Pied-fixe.png")
    # throwing foot: its node sits at the body's lower left corner, 10 below; the visible foot
    # is drawn where the owl's other foot is, so at rest the pose shows two feet under the body
    w, h = 112, 56
    s, c = surface(w, h)
    fx, fy = w / 2 + 46, h / 2 - 16
    c.move_to(fx - 2, fy - 16)
    c.line_to(fx, fy - 2)
    stroke(c, P.OWL_BEAK, 4)
    owlart.draw_foot(c, fx, fy)
    save(s, "GFX/InGame/Noctelle1_PreShoot_PIED.png")


def owl_shoot_sheet():
    # 20 frames at 0.04 s: wind up, fling forward with the wings, settle back
    frames = []
    n = 10
    for i in range(n):
        t = i / (n - 1.0)
        if t < 0.3:
            u = t / 0.3
            lean, wing, bob, beak = -8 * u, 0.5 * u, 2 * u, 0.0
        elif t < 0.55:
            u = (t - 0.3) / 0.25
            lean, wing, bob, beak = -8 + 22 * u, 0.5 + 0.5 * u, 2 + 4 * u, u
        else:
            u = (t - 0.55) / 0.45
            e = 1 - u
            lean, wing, bob, beak = 14 * e * e, 1.0 * e, 6 * e, e
        frames.append(owlart.owl_surface({"wing": wing, "bob": bob, "beak": beak, "look": (0.6 * (1 - t), -0.3)},
                                         lean=lean))
    names = ["Noctelle1_shoot.%04d.png" % i for i in range(1, 21)]
    write_sheet("GFX/InGame/Noctelle1_shoot.plist", names, frames, frame_map(20, n))


# ---------------------------------------------------------------- sparks and explosion

def sparkle(c, x, y, r, alpha=1.0, col=P.GOLD_LIGHT, rot=0.0):
    pts = star_points(x, y, r, r * 0.28, 4, rot)
    circle(c, x, y, r * 1.4)
    fill(c, rad(x, y, 0, r * 1.4, [(0, col, 0.6 * alpha), (1, col, 0.0)]))
    poly(c, pts)
    fill(c, ("#fffbe6", alpha))


def spark_sheet(rel, prefix, col, size, seed):
    frames = []
    r = rng(seed)
    specs = [(r.uniform(0.2, 0.8), r.uniform(0.2, 0.8), r.uniform(0.5, 1.0), r.uniform(0, 1)) for _ in range(4)]
    for i in range(8):
        s, c = surface(size, size)
        for (fx, fy, fr, ph) in specs:
            a = max(0.0, math.sin((i / 8.0 + ph) * 2 * math.pi))
            if a > 0.05:
                sparkle(c, fx * size, fy * size, size * 0.22 * fr * (0.5 + 0.5 * a), a, col, rot=i * 0.2)
        frames.append(s)
    write_sheet(rel, ["%s.%04d.png" % (prefix, i) for i in range(1, 9)], frames)


def explosion_sheet():
    size = 160
    frames = []
    r = rng(19)
    chunks = [(r.uniform(0, 2 * math.pi), r.uniform(0.6, 1.0), r.uniform(4, 9), r.random() < 0.35) for _ in range(14)]
    for i in range(19):
        t = i / 18.0
        s, c = surface(size, size)
        cx = cy = size / 2
        # flash
        if t < 0.45:
            u = t / 0.45
            circle(c, cx, cy, 20 + 50 * u)
            fill(c, rad(cx, cy, 0, 20 + 50 * u, [(0, P.GOLD_LIGHT, 0.9 * (1 - u)), (0.55, P.ORANGE, 0.55 * (1 - u)),
                                                   (1, P.APPLE, 0.0)]))
        # ring
        if t < 0.7:
            u = t / 0.7
            circle(c, cx, cy, 14 + 60 * u)
            stroke(c, P.GOLD_LIGHT, 6 * (1 - u) + 0.5, 0.8 * (1 - u))
        # apple chunks and seeds flying out and falling
        for (a, sp, rr, seed) in chunks:
            d = 8 + 70 * sp * (1 - (1 - t) ** 2)
            x = cx + math.cos(a) * d
            y = cy + math.sin(a) * d + 30 * t * t
            al = 1.0 if t < 0.7 else (1 - t) / 0.3
            if seed:
                ellipse(c, x, y, rr * 0.45, rr * 0.7)
                fill(c, (P.WOOD_DARK, al))
            else:
                circle(c, x, y, rr * (1 - 0.4 * t))
                fill(c, (P.APPLE if rr > 6 else P.OWL_BELLY, al))
        # juice stars
        for k in range(6):
            a = k * math.pi / 3 + 0.3
            d = 20 + 55 * t
            if t < 0.8:
                sparkle(c, cx + math.cos(a) * d, cy + math.sin(a) * d, 9 * (1 - t), 1 - t, P.GOLD_LIGHT)
        frames.append(s)
    write_sheet("GFX/InGame/Pomme_explosion.plist", ["Pomme_explosion.%04d.png" % i for i in range(1, 20)], frames)


def build():
    common()
    hud()
    aiming()
    accessory_panel()
    pause_frame()
    owl_pose()
    owl_shoot_sheet()
    spark_sheet("GFX/InGame/POMME_ETINCELLE.plist", "POMME_ETINCELLE", P.GOLD_LIGHT, 44, 3)
    spark_sheet("GFX/InGame/BDN_etincelles.plist", "BDN_etincelles", "#cfefff", 48, 4)
    explosion_sheet()
