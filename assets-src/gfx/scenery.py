"""Night orchard scenery shared by the backgrounds of the game: sky, moon, stars, hills,
apple trees, snow, fireflies. Each function paints into a cairo context in pixels (y down).

Used by the menu, level selector, world and level background modules.
"""
import math

import cairo

from gfxlib import (P, rng, lin, rad, fill, stroke, ellipse, circle, poly, fill_outline, rrect,
                    star_points, glow, blit, surface, blur_surface)

# world moods: sky top, sky bottom, hill colours (far -> near), foliage, ground accent
MOODS = {
    1: dict(sky=(P.NIGHT_DEEP, P.NIGHT_LIGHT), haze=P.NIGHT_HAZE,
            hills=("#2c3a6e", "#253d57", "#1f3d3a", P.GRASS_DARK), leaf=(P.LEAF_DARK, P.LEAF),
            fruit=P.APPLE, ground=P.GRASS, snow=False),
    # the blue hills: moonlit blue slopes over a dark meadow, where the gadgets are
    2: dict(sky=("#15243f", "#4f6fa8"), haze="#9fb8e0",
            hills=("#3d5485", "#4b6699", "#3f6288", "#2a4f4c"), leaf=("#2f5246", "#4c7a5f"),
            fruit=P.APPLE, ground="#3d6b4f", snow=False),
    3: dict(sky=("#1d1538", "#6a3f7a"), haze="#d8868a",
            hills=("#3b2a5c", "#4a2f55", "#5a3443", "#3a2230"), leaf=("#7a3f1f", P.ORANGE),
            fruit=P.GOLD, ground="#5a3a2a", snow=False),
}


def sky(c, w, h, mood, horizon=0.75):
    top, bottom = mood["sky"]
    c.rectangle(0, 0, w, h)
    fill(c, lin(0, 0, 0, h * horizon, [(0, top), (1, bottom)]))


def stars(c, w, h, seed, n=120, max_y=0.7, size=1.0):
    r = rng(seed)
    for i in range(n):
        x = r.uniform(0, w)
        y = r.uniform(0, h * max_y) ** 1.0
        rr = r.choice((0.8, 1.0, 1.2, 1.6, 2.2)) * size
        a = r.uniform(0.35, 1.0) * (1 - y / (h * max_y) * 0.6)
        circle(c, x, y, rr)
        fill(c, (P.STAR, a))
        if rr > 2 and r.random() < 0.5:
            # a twinkle cross on the bright ones
            c.move_to(x - rr * 3, y)
            c.line_to(x + rr * 3, y)
            c.move_to(x, y - rr * 3)
            c.line_to(x, y + rr * 3)
            stroke(c, P.STAR, 0.8 * size, a * 0.6)


def moon(c, w, h, cx, cy, r, halo=True, crescent=0.0):
    if halo:
        circle(c, cx, cy, r * 3.2)
        fill(c, rad(cx, cy, r * 0.9, r * 3.2, [(0, P.MOON_GLOW, 0.35), (0.4, P.MOON, 0.12), (1, P.MOON, 0.0)]))
    c.push_group()
    circle(c, cx, cy, r)
    fill(c, rad(cx - r * 0.3, cy - r * 0.3, 0, r * 1.1, [(0, P.MOON_GLOW), (0.7, P.MOON), (1, "#e6d9a0")]))
    # soft craters
    rr = rng(int(cx * 7 + cy))
    for i in range(5):
        a = rr.uniform(0, 2 * math.pi)
        d = rr.uniform(0, r * 0.6)
        circle(c, cx + math.cos(a) * d, cy + math.sin(a) * d, rr.uniform(r * 0.08, r * 0.18))
        fill(c, ("#d9cb8c", 0.35))
    if crescent > 0:
        # cut the shadowed part away, so the crescent works on any background
        c.save()
        c.set_operator(cairo.OPERATOR_CLEAR)
        circle(c, cx + r * crescent, cy - r * crescent * 0.4, r * 0.95)
        c.fill()
        c.restore()
    c.pop_group_to_source()
    c.paint()


def hill_path(c, w, h, base_y, amp, seed, n=6, x0=0):
    r = rng(seed)
    pts = []
    for i in range(n + 1):
        pts.append((x0 + w * i / n, base_y - amp * (0.4 + 0.6 * r.random())))
    c.move_to(x0, h)
    c.line_to(*pts[0])
    for i in range(1, len(pts)):
        (xa, ya), (xb, yb) = pts[i - 1], pts[i]
        mx = (xa + xb) / 2
        c.curve_to(mx, ya, mx, yb, xb, yb)
    c.line_to(x0 + w, h)
    c.close_path()


def hills(c, w, h, mood, seed, levels=((0.62, 70), (0.72, 60), (0.82, 50)), colours=None):
    cols = colours or mood["hills"]
    for i, (by, amp) in enumerate(levels):
        hill_path(c, w, h, h * by, amp, seed + i * 13, n=5 + i)
        col = cols[min(i, len(cols) - 1)]
        fill(c, lin(0, h * by - amp, 0, h, [(0, col), (1, P.mix(col, P.NIGHT_DEEP, 0.45))]))


def apple_tree(c, x, ground_y, size, mood, seed, fruit=True, silhouette=False):
    """A round apple tree standing on ground_y, trunk at x."""
    r = rng(seed)
    k = size / 100.0
    trunk_col = P.WOOD_DARK if not silhouette else P.mix(P.NIGHT_DEEP, P.OUTLINE, 0.5)
    # trunk with two branches
    c.move_to(x - 9 * k, ground_y)
    c.curve_to(x - 6 * k, ground_y - 40 * k, x - 10 * k, ground_y - 70 * k, x - 26 * k, ground_y - 96 * k)
    c.line_to(x - 16 * k, ground_y - 100 * k)
    c.curve_to(x - 2 * k, ground_y - 80 * k, x, ground_y - 80 * k, x + 4 * k, ground_y - 104 * k)
    c.line_to(x + 14 * k, ground_y - 98 * k)
    c.curve_to(x + 8 * k, ground_y - 70 * k, x + 6 * k, ground_y - 40 * k, x + 11 * k, ground_y)
    c.close_path()
    if silhouette:
        fill(c, trunk_col)
    else:
        fill_outline(c, lin(x - 10 * k, 0, x + 12 * k, 0, [(0, P.WOOD), (1, P.WOOD_DARK)]), width=3 * k)
    # crown: overlapping blobs
    dark, light = mood["leaf"]
    blobs = []
    for i in range(9):
        a = r.uniform(0, 2 * math.pi)
        d = r.uniform(0, 38 * k)
        blobs.append((x + math.cos(a) * d * 1.25, ground_y - 128 * k + math.sin(a) * d * 0.7,
                      r.uniform(26, 38) * k))
    if silhouette:
        for bx, by, br in blobs:
            circle(c, bx, by, br)
            fill(c, trunk_col)
        return
    for bx, by, br in blobs:
        circle(c, bx, by, br + 2.5 * k)
        fill(c, P.OUTLINE)
    for bx, by, br in blobs:
        circle(c, bx, by, br)
        fill(c, rad(bx - br * 0.3, by - br * 0.4, 0, br * 1.2, [(0, light), (1, dark)]))
    # moonlit rim on the top leaves
    for bx, by, br in blobs:
        c.new_sub_path()
        c.arc(bx, by, br * 0.8, math.radians(200), math.radians(290))
        stroke(c, P.LEAF_LIGHT, 2.5 * k, 0.35)
    if fruit:
        for i in range(7):
            bx, by, br = blobs[r.randrange(len(blobs))]
            ax = bx + r.uniform(-br, br) * 0.6
            ay = by + r.uniform(-br, br) * 0.5
            small_apple(c, ax, ay, 7 * k, mood["fruit"])


def small_apple(c, x, y, rr, col=P.APPLE):
    circle(c, x, y, rr + 1.5)
    fill(c, P.OUTLINE)
    circle(c, x, y, rr)
    fill(c, rad(x - rr * 0.35, y - rr * 0.4, 0, rr * 1.2, [(0, P.mix(col, "#ffffff", 0.35)), (1, P.mix(col, P.OUTLINE, 0.35))]))
    c.move_to(x, y - rr)
    c.line_to(x + rr * 0.3, y - rr * 1.6)
    stroke(c, P.WOOD_DARK, max(1, rr * 0.25))


def fireflies(c, w, h, seed, n=20, y_range=(0.4, 0.9), size=1.0):
    r = rng(seed)
    for i in range(n):
        x = r.uniform(0, w)
        y = r.uniform(h * y_range[0], h * y_range[1])
        rr = r.uniform(1.5, 3.0) * size
        circle(c, x, y, rr * 5)
        fill(c, rad(x, y, 0, rr * 5, [(0, P.GOLD_LIGHT, 0.45), (1, P.GOLD_LIGHT, 0.0)]))
        circle(c, x, y, rr)
        fill(c, ("#fffbd0", 0.95))


def snowflakes(c, w, h, seed, n=150, size=1.0):
    r = rng(seed)
    for i in range(n):
        x = r.uniform(0, w)
        y = r.uniform(0, h)
        rr = r.uniform(1.0, 3.2) * size
        circle(c, x, y, rr)
        fill(c, (P.SNOW, r.uniform(0.4, 0.9)))


def fence(c, x0, x1, y, k=1.0, col=P.WOOD_DARK):
    x = x0
    while x < x1:
        rrect(c, x, y - 46 * k, 12 * k, 50 * k, 4 * k)
        fill_outline(c, col, width=2 * k)
        x += 34 * k
    for yy in (y - 34 * k, y - 16 * k):
        rrect(c, x0 - 4, yy, x1 - x0 + 8, 8 * k, 3 * k)
        fill_outline(c, P.mix(col, P.WOOD, 0.4), width=2 * k)


def vignette(c, w, h, strength=0.55):
    c.rectangle(0, 0, w, h)
    fill(c, rad(w / 2, h / 2, min(w, h) * 0.45, max(w, h) * 0.75,
                [(0, P.NIGHT_DEEP, 0.0), (1, P.NIGHT_DEEP, strength)]))


def grass_tufts(c, w, y, seed, col=P.GRASS, n=40, k=1.0):
    r = rng(seed)
    for i in range(n):
        x = r.uniform(0, w)
        hh = r.uniform(8, 18) * k
        c.move_to(x - 5 * k, y)
        c.curve_to(x - 3 * k, y - hh * 0.6, x - 1, y - hh, x, y - hh)
        c.curve_to(x + 1, y - hh * 0.5, x + 3 * k, y - hh * 0.3, x + 5 * k, y)
        c.close_path()
        fill(c, col)


def night_scene(c, w, h, world=1, seed=1, moon_at=(0.78, 0.2), moon_r=60, trees=True,
                tree_row=0.86, n_trees=6, calm_centre=False):
    """A whole night orchard picture filling w x h."""
    mood = MOODS[world]
    sky(c, w, h, mood)
    stars(c, w, h, seed, n=int(w * h / 4200))
    moon(c, w, h, w * moon_at[0], h * moon_at[1], moon_r)
    # haze band above the horizon
    c.rectangle(0, h * 0.45, w, h * 0.35)
    fill(c, lin(0, h * 0.45, 0, h * 0.8, [(0, mood["haze"], 0.0), (1, mood["haze"], 0.25)]))
    hills(c, w, h, mood, seed + 100)
    if mood["snow"]:
        snowflakes(c, w, h, seed + 7, n=int(w * h / 3000))
    if trees:
        r = rng(seed + 5)
        # far silhouettes
        for i in range(n_trees + 3):
            x = w * (i + r.uniform(0.1, 0.9)) / (n_trees + 3)
            apple_tree(c, x, h * 0.74, r.uniform(55, 75), mood, seed + 300 + i, silhouette=True)
        c.rectangle(0, h * 0.70, w, h * 0.3)
        fill(c, lin(0, h * 0.7, 0, h, [(0, mood["hills"][2], 0.0), (0.2, mood["hills"][2], 0.55),
                                       (1, mood["hills"][3], 0.9)]))
        xs = []
        for i in range(n_trees):
            x = w * (i + r.uniform(0.25, 0.75)) / n_trees
            if calm_centre and abs(x - w / 2) < w * 0.22:
                continue
            xs.append(x)
        for i, x in enumerate(xs):
            apple_tree(c, x, h * tree_row + r.uniform(-8, 8), r.uniform(95, 135) * h / 640, mood, seed + 500 + i)
    # ground strip
    hill_path(c, w, h, h * 0.93, 14, seed + 900, n=7)
    g = mood["ground"]
    fill(c, lin(0, h * 0.9, 0, h, [(0, g), (1, P.mix(g, P.NIGHT_DEEP, 0.5))]))
    if not mood["snow"]:
        grass_tufts(c, w, h * 0.95, seed + 33, col=P.mix(g, P.LEAF, 0.3), n=int(w / 18))
    fireflies(c, w, h, seed + 44, n=int(w / 60), y_range=(0.55, 0.92))
