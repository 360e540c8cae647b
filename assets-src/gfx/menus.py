"""Pictures of the screens around the levels: main menu (GFX/MainMenu), world selector
(GFX/Worlds), credits (GFX/Options), friends (GFX/Amis) and the tutorial panel and finger
(GFX/Tutoriel).
"""
import math

import cairo

import owlart
import scenery
import widgets as W
from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, rounded_poly, lin, rad, fill, stroke,
                    fill_outline, soft_shadow, glow, star_points, write_sheet, frame_map, blit, rng,
                    fancy_text, text_path, fit_size, blur_surface)
from ingame import apple, sparkle

LANGS = ("en", "fr")
TEXTS = {
    "subtitle": {"en": "Orchard Night", "fr": "Nuit au verger"},
    "friends": {"en": "Friends", "fr": "Amis"},
    "tuto": {"en": "Tutorial", "fr": "Tutoriel"},
}

# the owl of the main menu perches on a branch to the right of the title
MENU_OWL_AT = (760, 360)   # picture coordinates (y down) of the owl's centre on the 1136 x 640 screen
OWL_CANVAS = (560, 330)    # frame size, centred on the sprite at (568, 295) of the screen
OWL_SCALE = 1.75


def main_menu():
    w, h = 1136, 640
    moon_at = (MENU_OWL_AT[0] - 10, MENU_OWL_AT[1] - 150)
    s, c = surface(w, h)
    mood = scenery.MOODS[1]
    scenery.sky(c, w, h, mood)
    scenery.stars(c, w, h, 21, n=170)
    scenery.moon(c, w, h, moon_at[0], moon_at[1], 120)
    scenery.hills(c, w, h, mood, 40)
    r = rng(9)
    for i in range(10):
        x = w * (i + r.uniform(0.1, 0.9)) / 10
        scenery.apple_tree(c, x, h * 0.76, r.uniform(50, 70), mood, 600 + i, silhouette=True)
    c.rectangle(0, h * 0.72, w, h * 0.3)
    fill(c, lin(0, h * 0.72, 0, h, [(0, mood["hills"][2], 0.0), (0.3, mood["hills"][2], 0.6),
                                    (1, mood["hills"][3], 0.95)]))
    for i, (x, sz) in enumerate(((60, 150), (300, 110), (640, 100))):
        scenery.apple_tree(c, x, h * 0.97, sz, mood, 700 + i)
    scenery.hill_path(c, w, h, h * 0.95, 12, 77, n=7)
    fill(c, lin(0, h * 0.92, 0, h, [(0, P.GRASS), (1, P.GRASS_DARK)]))
    scenery.grass_tufts(c, w, h * 0.965, 5, col=P.mix(P.GRASS, P.LEAF, 0.3), n=70)
    scenery.fireflies(c, w, h, 31, n=22, y_range=(0.5, 0.95))
    scenery.vignette(c, w, h, 0.35)
    save(s, "GFX/MainMenu/bg_mainmenu.png", opaque=True)

    # rays from the moon, child of the background (same size, so the moon lines up)
    s, c = surface(w, h)
    n = 18
    for i in range(n):
        a0 = i * 2 * math.pi / n
        a1 = a0 + math.pi / n * 0.55
        c.move_to(*moon_at)
        c.line_to(moon_at[0] + 1400 * math.cos(a0), moon_at[1] + 1400 * math.sin(a0))
        c.line_to(moon_at[0] + 1400 * math.cos(a1), moon_at[1] + 1400 * math.sin(a1))
        c.close_path()
    fill(c, rad(moon_at[0], moon_at[1], 100, 760, [(0, P.MOON_GLOW, 0.24), (1, P.MOON_GLOW, 0.0)]))
    save(blur_surface(s, 16), "GFX/MainMenu/ct_rayons.png")

    for lang in LANGS:
        title(lang)
        sign("GFX/MainMenu/bt_amis_%s.png" % lang, TEXTS["friends"][lang])
        sign("GFX/MainMenu/bt_tuto_%s.png" % lang, TEXTS["tuto"][lang])
    W.three_looks("GFX/MainMenu/bt_options", 250, 130,
                  lambda c, w, h, p: W.sign_board(c, w, h, p, icon=W.icon_gear), lock_at=(200, 92))
    play_button()
    menu_owl_sheet()


def title(lang):
    w, h = 600, 250
    s, c = surface(w, h)
    for (x, y, r) in ((560, 40, 14), (28, 150, 9), (590, 150, 8)):
        sparkle(c, x, y, r, 1.0)
    size = fancy_text(c, "La Noctelle", w / 2 - 10, 105, 96,
                      fill_paint=lin(0, 60, 0, 150, [(0, P.GOLD_LIGHT), (0.55, P.GOLD), (1, P.ORANGE)]),
                      ow=9, w=w, h=h, max_w=560)
    # a little leafy apple dotting the title
    apple(c, 78, 52, 16)
    rrect(c, 120, 168, 360, 56, 28)
    fill_outline(c, lin(0, 168, 0, 224, [(0, P.APPLE_LIGHT), (1, P.APPLE_DARK)]), width=4)
    fancy_text(c, TEXTS["subtitle"][lang], 300, 196, 34, fill_paint=P.TEXT, ow=3, shadow=False, max_w=330)
    save(s, "GFX/MainMenu/ct_mainmenu_title_%s.png" % lang)


def sign(rel, text):
    s, c = surface(250, 130)
    W.sign_board(c, 250, 130, False, text=text, text_size=40)
    save(s, rel)


def play_button():
    w, h = 300, 170
    s, c = surface(w, h)

    def pill(cc):
        rrect(cc, 24, 26, w - 48, h - 56, (h - 56) / 2)
    glow(c, w, h, pill, P.GOLD_LIGHT, radius=20, alpha=0.6)
    soft_shadow(c, w, h, pill, 0, 10, 12, 0.6)
    pill(c)
    fill_outline(c, lin(0, 26, 0, h - 30, [(0, P.LEAF_LIGHT), (0.5, P.LEAF), (1, P.LEAF_DARK)]), width=6)
    rrect(c, 40, 34, w - 80, 34, 17)
    fill(c, lin(0, 34, 0, 68, [(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)]))
    # leaves on the rim
    for (x, y, a) in ((34, 40, -0.6), (w - 36, h - 40, 2.5)):
        c.save()
        c.translate(x, y)
        c.rotate(a)
        ellipse(c, 0, 0, 22, 10)
        fill_outline(c, lin(0, -10, 0, 10, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]), width=2.5)
        c.restore()
    save(s, "GFX/MainMenu/bt_play_bg.png")
    # foreground: the big play triangle, pulsing over the plate
    s, c = surface(160, 120)
    c.translate(84, 60)
    rounded_poly(c, [(-34, -40), (44, 0), (-34, 40)], 12)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 1))
    c.set_line_width(9)
    c.stroke_preserve()
    fill(c, lin(0, -40, 0, 40, [(0, "#ffffff"), (1, P.TEXT)]))
    sparkle(c, 30, -30, 12, 0.9)
    save(s, "GFX/MainMenu/bt_play_up.png")


def branch(c, wob):
    """The branch the menu owl sits on: from the right edge of the frame, with leaves and apples."""
    bw, bh = OWL_CANVAS
    y = 250 + wob * 2
    c.move_to(bw + 10, y - 20)
    c.curve_to(bw - 120, y - 10, 300, y + 6, 200, y + 2)
    c.curve_to(250, y + 18, bw - 120, y + 26, bw + 10, y + 16)
    c.close_path()
    fill_outline(c, lin(0, y - 20, 0, y + 20, [(0, P.WOOD_LIGHT), (1, P.WOOD_DARK)]), width=3.5)
    r = rng(3)
    for i in range(9):
        x = 230 + i * 38 + r.uniform(-8, 8)
        a = r.uniform(-0.8, 0.8) + wob * 0.08 * (1 if i % 2 else -1)
        up = -1 if i % 2 else 1
        c.save()
        c.translate(x, y + 4 + up * 12)
        c.rotate(a + (0 if up > 0 else math.pi))
        ellipse(c, 0, 10, 8, 15)
        fill_outline(c, lin(0, 0, 0, 25, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]), width=2)
        c.restore()
    for x in (300, 440):
        c.move_to(x, y + 10)
        c.line_to(x + wob * 1.5, y + 34)
        stroke(c, P.WOOD_DARK, 3)
        apple(c, x + wob * 1.5, y + 50, 15)


def menu_owl_sheet():
    bw, bh = OWL_CANVAS
    # owl centre inside the frame (the frame is centred on the screen point (568, 295), y up)
    ox = MENU_OWL_AT[0] - (568 - bw / 2)
    oy = MENU_OWL_AT[1] - ((640 - 295) - bh / 2)
    n = 12
    frames = []
    for i in range(n):
        t = i / float(n)
        ph = 2 * math.pi * t
        state = {
            "wing": max(0.0, math.sin(ph * 2)) * 0.55 if 0.25 < t < 0.75 else 0.0,
            "bob": 3 * math.sin(ph),
            "tilt": 8 * math.sin(ph),
            "look": (0.5 * math.cos(ph), -0.25),
            "lid": 1.0 if i in (2,) else (0.5 if i in (1, 3) else 0.0),
            "beak": 0.6 if 5 <= i <= 6 else 0.0,
        }
        s, c = surface(bw, bh)
        branch(c, math.sin(ph))
        o = owlart.owl_surface(state, scale=OWL_SCALE)
        blit(c, o, ox - o.get_width() / 2, oy - o.get_height() / 2)
        frames.append(s)
    names = ["Noctelle1_Play_crop.%04d.png" % i for i in range(1, 37)]
    write_sheet("GFX/MainMenu/Noctelle1_Play_crop.plist", names, frames, frame_map(36, n), trim=True)


# ---------------------------------------------------------------- world selector

WORLD_PIC = (660, 374)


def worlds():
    w, h = 720, 434
    s, c = surface(w, h)

    def frame(cc):
        rrect(cc, 8, 8, w - 16, h - 16, 40)
    soft_shadow(c, w, h, frame, 0, 8, 10, 0.6)
    frame(c)
    fill_outline(c, lin(0, 0, 0, h, [(0, P.WOOD_LIGHT), (0.5, P.WOOD), (1, P.WOOD_DARK)]), width=5)
    rrect(c, 22, 22, w - 44, h - 44, 30)
    stroke(c, P.GOLD, 4)
    # grain
    r = rng(8)
    for i in range(10):
        y = 14 + i * 42
        c.move_to(12, y)
        c.curve_to(200, y + r.uniform(-6, 6), 500, y + r.uniform(-6, 6), w - 12, y)
        stroke(c, P.WOOD_DARK, 1.3, 0.35)
    # corner apples and leaves
    for (x, y) in ((34, 34), (w - 34, 34), (34, h - 34), (w - 34, h - 34)):
        apple(c, x, y + 2, 14)
    save(s, "GFX/Worlds/ct_overlay_monde.png")

    for world in (1, 2, 3):
        pw, ph = WORLD_PIC
        s, c = surface(pw, ph)
        rrect(c, 0, 0, pw, ph, 26)
        c.clip()
        scenery.night_scene(c, pw, ph, world=world, seed=100 + world, moon_at=(0.5, 0.3), moon_r=38,
                            n_trees=5, tree_row=0.9, calm_centre=True)
        if world == 1:
            o = owlart.owl_surface({"look": (0, 0.2)}, scale=0.9)
            blit(c, o, pw / 2 - o.get_width() / 2, ph * 0.63 - o.get_height() / 2)
        elif world == 2:
            gadgets(c, pw / 2, ph * 0.8)
        else:
            pumpkin_pile(c, pw / 2, ph * 0.84)
        # darker bands where the title (top) and the score lines (bottom) are written
        c.rectangle(0, 0, pw, ph)
        fill(c, lin(0, 0, 0, ph, [(0, P.NIGHT_DEEP, 0.55), (0.28, P.NIGHT_DEEP, 0.0), (0.6, P.NIGHT_DEEP, 0.0),
                                  (1, P.NIGHT_DEEP, 0.82)]))
        c.reset_clip()
        rrect(c, 1.5, 1.5, pw - 3, ph - 3, 25)
        stroke(c, P.OUTLINE, 3)
        save(s, "GFX/Worlds/ct_world_%02d.png" % world)


def gadgets(c, x, y):
    """World 2's throwers and warps: an apple goes into a warp, comes out of its twin and lands
    on a thrower in the grass."""
    from backgrounds import put, dotted_path, arc_pts
    put(c, "warp_entree.png", x - 190, y - 130, 0.9)
    put(c, "warp_sortie.png", x + 185, y - 150, 0.9)
    dotted_path(c, arc_pts(x + 160, y - 128, x + 30, y - 62, 50, 6))
    put(c, "lanceur_fixe.png", x, y - 30, 1.1, -0.35)
    apple(c, x - 285, y - 175, 13)
    dotted_path(c, arc_pts(x - 268, y - 170, x - 222, y - 142, 14, 3))


def pumpkin_pile(c, x, y):
    for (dx, dy, r, col) in ((-60, 0, 30, P.ORANGE), (55, 4, 26, P.GOLD), (0, -6, 38, P.ORANGE),
                             (-20, -44, 20, P.APPLE), (24, -40, 18, P.GOLD_DARK)):
        cx, cy = x + dx, y + dy
        for k in (-0.55, 0, 0.55):
            ellipse(c, cx + k * r, cy, r * 0.55, r * 0.8)
            fill_outline(c, rad(cx - r * 0.3, cy - r * 0.4, 0, r * 1.2, [(0, P.mix(col, "#ffffff", 0.3)), (1, P.mix(col, P.OUTLINE, 0.3))]),
                         width=2)
        c.move_to(cx, cy - r * 0.75)
        c.line_to(cx + 3, cy - r * 1.05)
        stroke(c, P.LEAF_DARK, 4)


# ---------------------------------------------------------------- credits, friends

def credits():
    w, h = 360, 170
    items = [credit_logo, credit_art, credit_music, credit_code, credit_orchard, credit_thanks]
    for k, fn in enumerate(items, 1):
        s, c = surface(w, h)
        fn(c, w, h)
        save(s, "GFX/Options/image_%02d.png" % k)


def _medallion(c, w, h, col=P.NIGHT_LIGHT):
    def disc(cc):
        circle(cc, w / 2, h / 2, 70)
    soft_shadow(c, w, h, disc, 0, 6, 10, 0.55)
    disc(c)
    fill_outline(c, rad(w / 2, h / 2 - 20, 10, 80, [(0, P.mix(col, "#ffffff", 0.25)), (1, col)]), width=5)
    circle(c, w / 2, h / 2, 60)
    stroke(c, P.GOLD, 3, 0.8)


def credit_logo(c, w, h):
    scenery.moon(c, w, h, w / 2 + 70, 50, 34, halo=True, crescent=0.45)
    o = owlart.owl_surface({"wing": 0.5, "beak": 0.5}, scale=1.15)
    blit(c, o, w / 2 - o.get_width() / 2, h / 2 - o.get_height() / 2 + 2)
    apple(c, w / 2 - 95, h / 2 + 40, 20)
    apple(c, w / 2 + 100, h / 2 + 46, 16)


def credit_art(c, w, h):
    _medallion(c, w, h, P.NIGHT_PURPLE)
    cx, cy = w / 2, h / 2
    # palette and brush
    ellipse(c, cx - 6, cy + 6, 40, 30)
    fill_outline(c, P.WOOD_LIGHT, width=3)
    for i, col in enumerate((P.APPLE, P.GOLD, P.LEAF, P.NIGHT_HAZE, P.ORANGE)):
        a = math.radians(200 + i * 36)
        circle(c, cx - 6 + 26 * math.cos(a), cy + 6 + 18 * math.sin(a), 6)
        fill_outline(c, col, width=1.5)
    c.save()
    c.translate(cx + 18, cy - 10)
    c.rotate(math.radians(40))
    rrect(c, -5, -40, 10, 56, 4)
    fill_outline(c, P.APPLE, width=2.5)
    poly(c, [(-5, 16), (5, 16), (0, 32)])
    fill_outline(c, P.OUTLINE, width=1.5)
    c.restore()


def credit_music(c, w, h):
    _medallion(c, w, h, P.NIGHT)
    cx, cy = w / 2, h / 2
    for (x, y) in ((cx - 22, cy + 20), (cx + 20, cy + 10)):
        ellipse(c, x, y, 13, 10)
        fill_outline(c, P.GOLD_LIGHT, width=3)
        c.move_to(x + 11, y - 2)
        c.line_to(x + 11, y - 48)
        stroke(c, P.OUTLINE, 7)
        c.move_to(x + 11, y - 2)
        c.line_to(x + 11, y - 48)
        stroke(c, P.GOLD_LIGHT, 3.5)
    poly(c, [(cx - 11, cy - 28), (cx + 31, cy - 38), (cx + 31, cy - 28), (cx - 11, cy - 18)])
    fill_outline(c, P.GOLD_LIGHT, width=3)


def credit_code(c, w, h):
    _medallion(c, w, h, P.GRASS)
    c.save()
    c.translate(w / 2 - 14, h / 2 + 8)
    W.icon_gear(c, 1.3)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    fill_outline(c, P.STONE_LIGHT, width=3)
    c.restore()
    c.save()
    c.translate(w / 2 + 26, h / 2 - 20)
    W.icon_gear(c, 0.8)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    fill_outline(c, P.GOLD, width=3)
    c.restore()


def credit_orchard(c, w, h):
    _medallion(c, w, h, P.LEAF_DARK)
    scenery.apple_tree(c, w / 2, h / 2 + 56, 80, scenery.MOODS[1], 5)


def credit_thanks(c, w, h):
    cx, cy = w / 2, h / 2 + 4
    c.move_to(cx, cy + 50)
    c.curve_to(cx - 90, cy - 10, cx - 50, cy - 75, cx, cy - 30)
    c.curve_to(cx + 50, cy - 75, cx + 90, cy - 10, cx, cy + 50)
    c.close_path()
    glow(c, w, h, lambda cc: (cc.move_to(cx, cy + 50), cc.curve_to(cx - 90, cy - 10, cx - 50, cy - 75, cx, cy - 30),
                              cc.curve_to(cx + 50, cy - 75, cx + 90, cy - 10, cx, cy + 50), cc.close_path()),
         P.APPLE_LIGHT, 14, 0.5)
    c.move_to(cx, cy + 50)
    c.curve_to(cx - 90, cy - 10, cx - 50, cy - 75, cx, cy - 30)
    c.curve_to(cx + 50, cy - 75, cx + 90, cy - 10, cx, cy + 50)
    c.close_path()
    fill_outline(c, rad(cx - 20, cy - 30, 0, 80, [(0, P.APPLE_LIGHT), (1, P.APPLE_DARK)]), width=5)
    for (x, y, r) in ((cx - 110, cy - 40, 10), (cx + 105, cy - 50, 12), (cx + 120, cy + 30, 8), (cx - 100, cy + 35, 7)):
        sparkle(c, x, y, r, 1.0)


def friends():
    W.three_looks("GFX/Amis/bt_web", 250, 250,
                  W.disc_face(W.globe_icon, W.NIGHT, icon_kind="custom", scale=1.3), lock_at=(190, 190))


# ---------------------------------------------------------------- tutorial panel and finger

def tutorial():
    w, h = 960, 184
    s, c = surface(w, h)

    def panel(cc):
        rrect(cc, 12, 10, w - 24, h - 26, 36)
    soft_shadow(c, w, h, panel, 0, 8, 10, 0.6)
    panel(c)
    fill_outline(c, lin(0, 10, 0, h - 16, [(0, P.NIGHT_LIGHT, 0.97), (1, P.NIGHT_DEEP, 0.97)]), width=5)
    rrect(c, 24, 22, w - 48, h - 50, 26)
    stroke(c, P.GOLD, 3, 0.8)
    # a tiny owl head in the corner, the teacher
    o = owlart.owl_surface({"look": (0.5, 0.1)}, scale=0.55)
    blit(c, o, w - 20 - o.get_width() + 6, h - 16 - o.get_height() + 8)
    save(s, "GFX/Tutoriel/ct_panneau.png")

    # the pointing finger, fingertip at the top middle (anchor (0.5, 1))
    w, h = 90, 130
    s, c = surface(w, h)

    def hand(cc):
        rrect(cc, 34, 2, 22, 70, 11)            # index finger
        rrect(cc, 14, 52, 62, 66, 22)           # palm and folded fingers
        rrect(cc, 6, 62, 22, 34, 11)            # thumb
    soft_shadow(c, w, h, hand, 3, 5, 6, 0.5)
    hand(c)
    c.set_source_rgba(*P.rgba(P.OUTLINE, 1))
    c.set_line_width(7)
    c.stroke_preserve()
    fill(c, lin(0, 0, w, 0, [(0, "#ffe2c2"), (1, "#f0b98a")]))
    for y in (72, 88, 104):
        c.move_to(56, y)
        c.line_to(74, y)
        stroke(c, "#c98a5c", 2.5)
    rrect(c, 38, 6, 14, 14, 6)
    fill(c, ("#ffffff", 0.6))
    save(s, "GFX/Tutoriel/ct_doigt.png")


def build():
    main_menu()
    worlds()
    credits()
    friends()
    tutorial()
