"""The boot pictures: the launch picture "Default-568h@2x.png" (portrait, shown turned a quarter
left), the night-eyes card GFX/SP2/SP2.png, and the title card GFX/SP2/SP3.png with its title
overlay per language.
"""
import math

from PIL import Image

import owlart
import scenery
from gfxlib import (P, surface, save, rrect, circle, ellipse, poly, lin, rad, fill, stroke, fill_outline,
                    soft_shadow, glow, blit, rng, to_pil, fancy_text)
from ingame import apple, sparkle
from menus import branch

TITLES = {"en": "A moonlit orchard adventure", "fr": "Une aventure au clair de lune"}


def launch_picture():
    w, h = 1136, 640
    s, c = surface(w, h)
    mood = scenery.MOODS[1]
    scenery.sky(c, w, h, mood)
    scenery.stars(c, w, h, 5, n=160)
    scenery.moon(c, w, h, 568, 300, 170)
    # the owl in silhouette against the moon, on a branch
    c.save()
    c.move_to(200, 430)
    c.curve_to(400, 400, 700, 420, 980, 380)
    stroke(c, P.OUTLINE, 18)
    c.restore()
    o = owlart.owl_surface({"wing": 0.0}, scale=1.9)
    # flatten the owl to a dark silhouette
    img = to_pil(o)
    sil = Image.new("RGBA", img.size, P.OUTLINE)
    sil.putalpha(img.getchannel("A"))
    from gfxlib import from_pil
    so = from_pil(sil)
    blit(c, so, 568 - so.get_width() / 2, 418 - so.get_height() + 10)
    # glowing eyes
    for dx in (-30, 30):
        circle(c, 568 + dx, 418 - so.get_height() + 10 + 58 * 1.9 - 8, 10)
        fill(c, rad(568 + dx, 300, 0, 10, [(0, P.GOLD_LIGHT), (1, P.GOLD)]))
    scenery.hill_path(c, w, h, h * 0.9, 30, 4, n=6)
    fill(c, P.NIGHT_DEEP)
    scenery.fireflies(c, w, h, 9, n=18, y_range=(0.6, 0.95))
    img = to_pil(s).convert("RGB")
    # shown turned by -90 degrees, so the file holds the picture turned a quarter right
    save(img.transpose(Image.Transpose.ROTATE_270), "Default-568h@2x.png", opaque=True)


def night_eyes():
    w, h = 1136, 640
    s, c = surface(w, h)
    c.rectangle(0, 0, w, h)
    fill(c, rad(568, 320, 0, 700, [(0, P.NIGHT), (1, P.SHADOW)]))
    scenery.stars(c, w, h, 13, n=90, max_y=1.0)
    # two big owl eyes in the dark, with a leafy frame below
    for dx in (-110, 110):
        cx, cy = 568 + dx, 300
        glow(c, w, h, lambda cc, cx=cx, cy=cy: circle(cc, cx, cy, 80), P.GOLD, 40, 0.5)
        circle(c, cx, cy, 84)
        fill_outline(c, rad(cx, cy, 10, 84, [(0, P.GOLD_LIGHT), (0.7, P.GOLD), (1, P.GOLD_DARK)]), width=6)
        circle(c, cx + 8, cy + 6, 40)
        fill(c, P.OUTLINE)
        circle(c, cx - 8, cy - 14, 12)
        fill(c, ("#ffffff", 0.9))
    poly(c, [(548, 380), (588, 380), (568, 430)])
    fill_outline(c, P.OWL_BEAK, width=4)
    # leaves and two apples framing the eyes
    for side in (-1, 1):
        for i in range(5):
            x = 568 + side * (80 + i * 60)
            y = 520 - 12 * math.sin(i)
            c.save()
            c.translate(x, y)
            c.rotate(side * (0.4 + 0.2 * i))
            ellipse(c, 0, 0, 34, 15)
            fill_outline(c, lin(0, -15, 0, 15, [(0, P.LEAF_LIGHT), (1, P.LEAF_DARK)]), width=3)
            c.restore()
        apple(c, 568 + side * 360, 500, 30)
    save(s, "GFX/SP2/SP2.png", opaque=True)


def title_card():
    w, h = 1136, 640
    s, c = surface(w, h)
    scenery.night_scene(c, w, h, world=1, seed=61, moon_at=(0.5, 0.26), moon_r=90, calm_centre=True,
                        n_trees=7, tree_row=0.97)
    o = owlart.owl_surface({"wing": 0.6, "beak": 0.5, "look": (0, 0.2)}, scale=1.4)
    blit(c, o, 568 - o.get_width() / 2, 612 - o.get_height())
    scenery.vignette(c, w, h, 0.45)
    save(s, "GFX/SP2/SP3.png", opaque=True)
    for lang in ("en", "fr"):
        tw, th = 820, 300
        s, c = surface(tw, th)
        fancy_text(c, "La Noctelle", tw / 2, 110, 130,
                   fill_paint=lin(0, 50, 0, 170, [(0, P.GOLD_LIGHT), (0.55, P.GOLD), (1, P.ORANGE)]),
                   ow=11, w=tw, h=th, max_w=760)
        fancy_text(c, TITLES[lang], tw / 2, 222, 42, fill_paint=P.TEXT, ow=4, w=tw, h=th, max_w=740)
        for (x, y, r) in ((60, 60, 16), (770, 70, 12), (740, 200, 9), (90, 200, 8)):
            sparkle(c, x, y, r, 1.0)
        save(s, "GFX/SP2/SP3_title_%s.png" % lang)


def build():
    launch_picture()
    night_eyes()
    title_card()
