"""The level backgrounds of the three worlds and the help pictures of the levels that teach
a gadget, in the group folder FromEditor/XANU_LIVE (GFX/Backgrounds and GFX/Tutorials).

Backgrounds are larger than the 1024 x 640 play area so that wide or tall levels pan them with
parallax; their bottom edge is the level's ground line, the horizon sits low.
A help picture is shown by a level whose name (its "Name") is the picture's name without ".png";
its text is the localized "tuto_" + that name.
"""
import math
import os

import cairo

import owlart
import scenery
from gfxlib import (P, ASSETS, surface, save, rrect, circle, ellipse, poly, lin, rad, fill, stroke,
                    fill_outline, soft_shadow, blit, rng, from_pil, rounded_poly)
from ingame import apple, sparkle
from PIL import Image

GROUP = "FromEditor/XANU_LIVE"
BG_W, BG_H = 1600, 960
BACKGROUNDS = {1: "bg_world_01.png", 2: "bg_world_02.png", 3: "bg_world_03.png"}
ELEMENT_PICS = os.path.join(ASSETS, GROUP, "GFX", "Elements")


def level_background(world):
    w, h = BG_W, BG_H
    mood = scenery.MOODS[world]
    s, c = surface(w, h)
    scenery.sky(c, w, h, mood, horizon=0.82)
    scenery.stars(c, w, h, 70 + world, n=420, max_y=0.72, size=1.2)
    # a level shows the background's lower left part first (its bottom left corner is the level's),
    # so the moon sits there; the rest is more sky and orchard for wide and tall levels
    scenery.moon(c, w, h, (380, 720, 560)[world - 1], h - 470, 64)
    if world == 3:
        # a low harvest moon glow over the horizon
        ellipse(c, w * 0.5, h * 0.8, w * 0.6, h * 0.25)
        fill(c, rad(w * 0.5, h * 0.8, 0, w * 0.6, [(0, P.ORANGE, 0.25), (1, P.ORANGE, 0.0)]))
    c.rectangle(0, h * 0.5, w, h * 0.4)
    fill(c, lin(0, h * 0.5, 0, h * 0.85, [(0, mood["haze"], 0.0), (1, mood["haze"], 0.28)]))
    scenery.hills(c, w, h, mood, 200 + world, levels=((0.72, 90), (0.8, 70), (0.88, 50)))
    r = rng(300 + world)
    for i in range(14):
        x = w * (i + r.uniform(0.1, 0.9)) / 14
        scenery.apple_tree(c, x, h * 0.83, r.uniform(60, 85), mood, 800 + i + world * 50, silhouette=True)
    c.rectangle(0, h * 0.78, w, h * 0.22)
    fill(c, lin(0, h * 0.78, 0, h, [(0, mood["hills"][2], 0.0), (0.25, mood["hills"][2], 0.6),
                                    (1, mood["hills"][3], 0.95)]))
    for i in range(6):
        x = w * (i + r.uniform(0.2, 0.8)) / 6
        scenery.apple_tree(c, x, h * 0.965 + r.uniform(-6, 6), r.uniform(105, 140), mood, 900 + i + world * 50)
    # keep the orchard behind the play: a veil of night over the near trees
    c.rectangle(0, h * 0.6, w, h * 0.4)
    fill(c, lin(0, h * 0.6, 0, h, [(0, mood["sky"][1], 0.0), (0.5, mood["sky"][1], 0.35), (1, P.NIGHT_DEEP, 0.45)]))
    scenery.hill_path(c, w, h, h * 0.965, 10, 31 + world, n=9)
    g = mood["ground"]
    fill(c, lin(0, h * 0.95, 0, h, [(0, g), (1, P.mix(g, P.NIGHT_DEEP, 0.5))]))
    scenery.grass_tufts(c, w, h * 0.985, 8 + world, col=P.mix(g, P.LEAF, 0.3), n=90)
    if world == 3:
        scenery.fence(c, 80, 520, h * 0.99, 1.0)
    scenery.fireflies(c, w, h, 50 + world, n=36, y_range=(0.55, 0.95), size=1.2)
    save(s, "%s/GFX/Backgrounds/%s" % (GROUP, BACKGROUNDS[world]), opaque=True)


# ---------------------------------------------------------------- help pictures

HW, HH = 520, 330


def element_pic(name, scale=1.0):
    """A picture of the element generator, or None when it is not there."""
    p = os.path.join(ELEMENT_PICS, name)
    if not os.path.exists(p):
        return None
    im = Image.open(p).convert("RGBA")
    if scale != 1.0:
        im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
    return from_pil(im)


def put(c, name, x, y, scale=1.0, rot=0.0, alpha=1.0):
    s = element_pic(name, scale)
    if s is None:
        apple(c, x, y, 18 * scale)
        return
    c.save()
    c.translate(x, y)
    c.rotate(rot)
    c.set_source_surface(s, -s.get_width() / 2, -s.get_height() / 2)
    c.paint_with_alpha(alpha)
    c.restore()


def card(world=1, box=(0, 0, HW, HH), moon_at=(0.85, 0.2)):
    """The framed night card of a help picture. `box` (x, y, w, h) is the part of the 520 x 330
    picture it fills; the rest stays clear, so that a card drawn to one side leaves the level's
    own gadgets in sight around it (the picture is always shown in the middle of the screen).
    `moon_at`: where the moon rises in the card, as a share of its width and height."""
    bx, by, bw, bh = box
    s, c = surface(HW, HH)

    def frame(cc):
        rrect(cc, bx + 12, by + 10, bw - 24, bh - 26, 36 if bw > 300 else 26)
    soft_shadow(c, HW, HH, frame, 0, 8, 10, 0.6)
    c.save()
    frame(c)
    c.clip()
    c.translate(bx, by)
    scenery.night_scene(c, bw, bh, world=world, seed=600 + world, moon_at=moon_at, moon_r=24 * bw / HW,
                        trees=False)
    c.restore()
    frame(c)
    stroke(c, P.GOLD, 5)
    return s, c


def dotted_path(c, pts, col=P.TEXT):
    for i, (x, y) in enumerate(pts):
        circle(c, x, y, 5.5)
        fill(c, (P.OUTLINE, 0.6))
        circle(c, x, y, 3.8)
        fill(c, col)


def arc_pts(x0, y0, x1, y1, lift, n=10):
    return [(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t - lift * math.sin(math.pi * t)) for t in
            [(i + 0.5) / n for i in range(n)]]


def finger(c, x, y, k=0.7):
    c.save()
    c.translate(x, y)
    c.scale(k, k)
    for (xx, yy, ww, hh, rr) in ((-11, 0, 22, 70, 11), (-31, 50, 62, 66, 22), (-39, 60, 22, 34, 11)):
        rrect(c, xx, yy, ww, hh, rr)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 1))
    c.set_line_width(7)
    c.stroke_preserve()
    fill(c, lin(-40, 0, 40, 0, [(0, "#ffe2c2"), (1, "#f0b98a")]))
    c.restore()


def curved_arrow(c, x0, y0, x1, y1, bend=-40):
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + bend
    for col, wd in ((P.OUTLINE, 11), (P.GOLD_LIGHT, 5)):
        c.move_to(x0, y0)
        c.curve_to(mx, my, mx, my, x1, y1)
        stroke(c, col, wd)
    a = math.atan2(y1 - my, x1 - mx)
    tip = [(x1 + 12 * math.cos(a), y1 + 12 * math.sin(a)),
           (x1 + 12 * math.cos(a + 2.4), y1 + 12 * math.sin(a + 2.4)),
           (x1 + 12 * math.cos(a - 2.4), y1 + 12 * math.sin(a - 2.4))]
    poly(c, tip)
    fill_outline(c, P.GOLD_LIGHT, width=3)


# Each help picture is shown in the middle of the screen over its level until the first touch, so
# its card fills only the part of the 520 x 330 picture where its level has nothing to see: the
# pests, throwers, warps and switches the help talks about stay in sight around it. The picture's
# top left corner is the screen's (308, 485), with y down, just under the text panel: the cards
# keep 8 pixels of night between them and the panel.

def help_thrower():
    # 2-1: a wide card up and left, above the ledge with its caterpillar. An apple lands on a
    # thrower, which throws it on to a frog.
    s, c = card(2, box=(0, 8, 387, 140))
    c.translate(0, 8)
    apple(c, 44, 96, 12)
    dotted_path(c, arc_pts(58, 90, 160, 80, 34, 6))
    put(c, "lanceur_fixe.png", 192, 96, 0.8)
    dotted_path(c, arc_pts(212, 66, 312, 58, 38, 5), P.GOLD_LIGHT)
    put(c, "grenouille.png", 338, 70, 0.6)
    save(s, "%s/GFX/Tutorials/Help_Thrower.png" % GROUP)


def help_thrower_angle():
    # 2-3: a card above the ledge, whose pests and thrower lie below and to the right of it.
    s, c = card(2, box=(60, 8, 400, 165))
    c.translate(0, 8)
    x, y = 60 + 160, 112
    put(c, "lanceur_angle.png", x, y, 0.85)
    for col, wd in ((P.OUTLINE, 12), (P.TEXT, 5)):
        c.new_sub_path()
        c.arc(x, y, 64, math.radians(200), math.radians(340))
        stroke(c, col, wd, 0.6 if col == P.OUTLINE else 1.0)
    curved_arrow(c, x - 56, 38, x + 70, 38, -26)
    finger(c, x + 98, 42, 0.5)
    save(s, "%s/GFX/Tutorials/Help_ThrowerAngle.png" % GROUP)


def help_thrower_power():
    # 2-5: a tall card at the left, between the owl and the ledge's palisade. A finger slides up
    # the power steps of the thrower below them.
    s, c = card(2, box=(0, 8, 182, 280), moon_at=(0.2, 0.12))
    c.translate(0, 8)
    put(c, "lanceur_force.png", 70, 222, 0.8)
    for i in range(6):
        col = P.mix(P.LEAF_LIGHT, P.APPLE, i / 5.0)
        rrect(c, 54, 160 - i * 24, 34, 18, 6)
        fill_outline(c, col, width=3)
    curved_arrow(c, 124, 170, 124, 44, 0)
    finger(c, 138, 44, 0.5)
    save(s, "%s/GFX/Tutorials/Help_ThrowerPower.png" % GROUP)


def help_warp():
    # 2-7: a tall card at the left of the level's first warp. An apple goes into a warp and comes
    # out of its twin.
    s, c = card(2, box=(0, 8, 172, 280))
    c.translate(0, 8)
    dotted_path(c, arc_pts(24, 58, 44, 70, 10, 2))
    put(c, "warp_entree.png", 70, 80, 0.75)
    curved_arrow(c, 70, 124, 108, 170, 18)
    put(c, "warp_sortie.png", 108, 208, 0.75)
    dotted_path(c, arc_pts(128, 232, 150, 250, 10, 2), P.GOLD_LIGHT)
    save(s, "%s/GFX/Tutorials/Help_Warp.png" % GROUP)


def help_trigger():
    # 3-1: a card below the switch and left of the walls. An apple hits a switch and a stone wall
    # vanishes.
    s, c = card(3, box=(0, 80, 292, 205), moon_at=(0.14, 0.24))
    dotted_path(c, arc_pts(30, 190, 78, 214, 26, 4))
    put(c, "interrupteur.png", 96, 238, 0.9)
    curved_arrow(c, 118, 214, 196, 168, -30)
    put(c, "mur_pierre.png", 236, 190, 0.4, alpha=0.5)
    for (x, y, r) in ((222, 140, 11), (252, 176, 9), (228, 226, 10)):
        sparkle(c, x, y, r, 1.0)
    save(s, "%s/GFX/Tutorials/Help_Trigger.png" % GROUP)


def help_snowball():
    # A small card at the upper left of the picture: in its level the ledge, the snowball and
    # the bat lie right of and below it, where the player must see them. An apple pushes the
    # snowball off a ledge and it drops onto a bat.
    s, c = card(1, box=(0, 16, 262, 188))
    rrect(c, 30, 104, 120, 20, 8)
    fill_outline(c, lin(0, 104, 0, 124, [(0, P.LEAF), (0.35, P.LEAF_DARK), (0.4, P.WOOD), (1, P.WOOD_DARK)]),
                 width=2.5)
    put(c, "boule_neige.png", 128, 84, 0.9)
    apple(c, 72, 90, 11)
    curved_arrow(c, 84, 80, 112, 78, -6)
    curved_arrow(c, 158, 86, 192, 136, -22)
    put(c, "chauvesouris.png", 200, 160, 0.55)
    for (x, y) in ((182, 142), (222, 150)):
        sparkle(c, x, y, 9, 1.0, "#cfefff")
    save(s, "%s/GFX/Tutorials/Help_Snowball.png" % GROUP)


def build():
    for world in (1, 2, 3):
        level_background(world)
    help_thrower()
    help_thrower_angle()
    help_thrower_power()
    help_warp()
    help_trigger()
    help_snowball()
