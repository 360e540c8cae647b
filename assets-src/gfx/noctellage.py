"""The owl's lose sequence: the two burst animations (GFX/InGame/Animes_noctellage) and the five
sets of flying pieces (GFX/InGame/Noctellage), each piece a picture and a shape file.

Pieces are cut from the owl picture (120 x 140, body origin at its centre, like the level owl)
along convex cells, so each piece's picture matches its physics polygon exactly and, placed at
the owl's position, the pieces put the owl back together before they fly apart.
"""
import math

import cairo
import numpy as np

import owlart
from gfxlib import (P, surface, save, circle, ellipse, poly, lin, rad, fill, stroke, fill_outline, blit, rng,
                    write_sheet, frame_map, write_shape_file, check_polygon, poly_area, to_pil)
from ingame import sparkle

W, H = owlart.OWL_W, owlart.OWL_H
CX, CY = W / 2.0, H / 2.0
PTM = 140.0
PIECE_MASS = 0.35   # kg per piece, whatever its size: the random burst impulse sends them all alike
COUNTS = (9, 8, 8, 8, 49)


# ---------------------------------------------------------------- convex geometry (y up, origin at the owl centre)

def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]   # counter-clockwise


def clip_half_plane(pg, a, b, c0):
    """Keeps the part of polygon pg where a*x + b*y <= c0."""
    out = []
    n = len(pg)
    for i in range(n):
        p, q = pg[i], pg[(i + 1) % n]
        fp = a * p[0] + b * p[1] - c0
        fq = a * q[0] + b * q[1] - c0
        if fp <= 0:
            out.append(p)
        if (fp < 0 < fq) or (fq < 0 < fp):
            t = fp / (fp - fq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def voronoi_cells(seeds, region):
    cells = []
    for i, s in enumerate(seeds):
        pg = list(region)
        for j, t in enumerate(seeds):
            if i == j:
                continue
            a, b = t[0] - s[0], t[1] - s[1]
            c0 = (t[0] ** 2 + t[1] ** 2 - s[0] ** 2 - s[1] ** 2) / 2.0
            pg = clip_half_plane(pg, a, b, c0)
            if len(pg) < 3:
                break
        cells.append(pg)
    return cells


def simplify(pg, max_pts=8, min_edge=2.0):
    """Drops the vertices that matter least until the convex polygon has at most max_pts,
    no edge shorter than min_edge and no nearly straight corner."""
    pg = [(round(x, 2), round(y, 2)) for x, y in pg]

    def tri_area(a, b, c):
        return abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2.0
    changed = True
    while changed and len(pg) > 3:
        changed = False
        n = len(pg)
        # shortest edge or flattest corner first
        worst, wi = None, None
        for i in range(n):
            a, b, c = pg[i - 1], pg[i], pg[(i + 1) % n]
            e = math.hypot(b[0] - a[0], b[1] - a[1])
            ar = tri_area(a, b, c)
            bad = e < min_edge or ar < 1.0
            score = ar if not bad else -1.0 / (e + 1e-6)
            if bad or n > max_pts:
                if worst is None or score < worst:
                    worst, wi = score, i
        if wi is not None:
            del pg[wi]
            changed = True
    return pg


# ---------------------------------------------------------------- owl silhouette

def owl_for_pieces():
    return owlart.owl_surface({"sad": 0.8, "beak": 1.0, "look": (0, -0.3), "wing": 0.3})


def silhouette_hull(s):
    img = np.asarray(to_pil(s))
    ys, xs = np.nonzero(img[:, :, 3] > 24)
    pts = [(float(x) + 0.5 - CX, CY - (float(y) + 0.5)) for x, y in zip(xs, ys)]
    hl = hull(pts)
    # fewer points for the clipping region: a 16-gon that still hugs the owl
    return simplify(hl, max_pts=16, min_edge=4.0)


def seeds_for(variant, r):
    if variant == 1:   # three by three
        return [(-30 + 30 * i + r.uniform(-6, 6), -40 + 40 * j + r.uniform(-6, 6)) for i in range(3) for j in range(3)]
    if variant == 2:   # wedges around the centre
        return [(26 * math.cos(a), 26 * math.sin(a)) for a in [k * math.pi / 4 + 0.3 for k in range(8)]]
    if variant == 3:   # slices from top to bottom
        return [(r.uniform(-6, 6), 60 - k * 17) for k in range(8)]
    if variant == 4:   # scattered
        return [(r.uniform(-40, 40), r.uniform(-55, 55)) for _ in range(8)]
    # seven by seven
    return [(-45 + 15 * i + r.uniform(-3, 3), -58 + 19.3 * j + r.uniform(-3, 3)) for i in range(7) for j in range(7)]


def pieces():
    owl = owl_for_pieces()
    region = silhouette_hull(owl)
    for variant in range(1, 6):
        r = rng(1000 + variant)
        seeds = seeds_for(variant, r)
        # pull seeds into the silhouette so every cell is a real piece
        cells = voronoi_cells(seeds, region)
        n_expected = COUNTS[variant - 1]
        assert len(cells) == n_expected
        for k, cell in enumerate(cells, 1):
            pg = simplify(cell)
            if len(pg) < 3 or poly_area(pg) < 20:
                # a cell squeezed out of the silhouette: give it a small triangle at its seed
                sx, sy = seeds[k - 1]
                pg = [(sx - 4, sy - 3), (sx + 4, sy - 3), (sx, sy + 4)]
            check_polygon(pg)
            name = "noctellage%d_%04d" % (variant, k)
            # picture: the owl clipped to the polygon, on the owl's own 120 x 140 box
            s, c = surface(W, H)
            c.move_to(CX + pg[0][0], CY - pg[0][1])
            for x, y in pg[1:]:
                c.line_to(CX + x, CY - y)
            c.close_path()
            c.clip()
            c.set_source_surface(owl, 0, 0)
            c.paint()
            # a light rim along the cut, so the pieces read as pieces once apart
            c.reset_clip()
            c.move_to(CX + pg[0][0], CY - pg[0][1])
            for x, y in pg[1:]:
                c.line_to(CX + x, CY - y)
            c.close_path()
            c.save()
            c.clip_preserve()
            c.set_source_rgba(*P.rgba(P.OUTLINE, 0.55))
            c.set_line_width(2.0)
            c.stroke()
            c.restore()
            # keep only the owl's own pixels (the rim must not draw outside the bird)
            s2, c2 = surface(W, H)
            c2.set_source_surface(s, 0, 0)
            c2.mask_surface(owl, 0, 0)
            save(s2, "GFX/InGame/Noctellage/%s.png" % name)
            area_m2 = poly_area(pg) / (PTM * PTM)
            density = max(1.0, min(60.0, PIECE_MASS / area_m2))
            write_shape_file("GFX/InGame/Noctellage/%s.plist" % name,
                             [(name, (0.5, 0.5), [dict(density=round(density, 2), friction=0.6, restitution=0.3,
                                                       polygons=[pg])])])


# ---------------------------------------------------------------- burst animations

AW, AH = 220, 240   # frames are centred on the owl, which stays at the centre at its level size


def feather(c, x, y, a, k=1.0, col=P.OWL_BODY, alpha=1.0):
    c.save()
    c.translate(x, y)
    c.rotate(a)
    c.move_to(0, -11 * k)
    c.curve_to(7 * k, -6 * k, 6 * k, 6 * k, 0, 11 * k)
    c.curve_to(-6 * k, 6 * k, -7 * k, -6 * k, 0, -11 * k)
    c.close_path()
    fill(c, (col, alpha), preserve=True)
    stroke(c, P.OUTLINE, 1.4 * k, alpha * 0.9)
    c.move_to(0, -10 * k)
    c.line_to(0, 13 * k)
    stroke(c, P.OWL_BELLY, 1.0 * k, alpha)
    c.restore()


def puff(c, x, y, r, alpha):
    for (dx, dy, rr) in ((-0.5, 0.1, 0.6), (0.5, 0.1, 0.6), (0, -0.3, 0.75), (0, 0.3, 0.55)):
        circle(c, x + dx * r, y + dy * r, rr * r)
        fill(c, ("#e9e6f5", alpha))


def burst_anim():
    """Variant 8 (30 frames): the owl swells, bursts into feathers, the feathers flutter down."""
    n = 30
    r = rng(88)
    fs = [(r.uniform(0, 2 * math.pi), r.uniform(0.5, 1.0), r.uniform(0, 6.28), r.choice((P.OWL_BODY, P.OWL_BELLY, P.OWL_BODY_DARK)))
          for _ in range(22)]
    frames = []
    for i in range(n):
        t = i / (n - 1.0)
        s, c = surface(AW, AH)
        cx, cy = AW / 2, AH / 2
        ground = cy + 70
        if t < 0.4:
            u = t / 0.4
            sc = 1 + 0.28 * u * u
            shake = math.sin(i * 2.5) * 3 * u
            o = owlart.owl_surface({"sad": 0.3, "beak": u, "lid": 0.0, "look": (0, -0.2)}, scale=sc)
            blit(c, o, cx - o.get_width() / 2 + shake, cy + H / 2 - o.get_height())
        else:
            u = (t - 0.4) / 0.6
            if u < 0.5:
                puff(c, cx, cy + 10, 40 + 50 * u, 0.9 * (1 - u * 2))
                if u < 0.25:
                    sparkle(c, cx, cy, 60 * (1 - u * 4), 1 - u * 4, P.GOLD_LIGHT)
            for (a, sp, rot, col) in fs:
                d = 90 * sp * (1 - (1 - min(1, u * 2.5)) ** 2)
                x = cx + math.cos(a) * d + math.sin(u * 8 + rot) * 6 * u
                y = cy + math.sin(a) * d * 0.7 + 80 * u * u
                y = min(y, ground + 6)
                feather(c, x, y, rot + u * 3 * (1 if sp > 0.75 else -1), 1.0, col)
        frames.append(s)
    write_sheet("GFX/InGame/Animes_noctellage/noctellage8.plist",
                ["noctellage8.%04d.png" % k for k in range(1, 31)], frames)


def dizzy_anim():
    """Variant 10 (35 frames): the owl spins, wobbles with stars round its head and keels over."""
    n = 18
    frames = []
    for i in range(n):
        t = i / (n - 1.0)
        s, c = surface(AW, AH)
        cx, cy = AW / 2, AH / 2
        if t < 0.55:
            u = t / 0.55
            lean = 14 * math.sin(u * math.pi * 3)
            o = owlart.owl_surface({"sad": 0.6 * u, "look": (math.cos(u * 12) * 0.8, math.sin(u * 12) * 0.5),
                                    "tilt": lean}, lean=lean)
            blit(c, o, cx - W / 2, cy - H / 2)
            for k in range(3):
                a = u * 10 + k * 2.09
                sparkle(c, cx + math.cos(a) * 40, cy - 64 + math.sin(a) * 10, 8, 0.9, P.GOLD_LIGHT)
        else:
            u = (t - 0.55) / 0.45
            e = 1 - (1 - u) ** 3
            lean = 90 * e
            o = owlart.owl_surface({"sad": 1.0, "lid": 1.0 if u > 0.5 else 0.5, "tilt": 0}, w=240, h=240,
                                   lean=lean, lean_pivot=(60, 134))
            blit(c, o, cx - 120, cy - 120)
            for k in range(3):
                a = u * 8 + k * 2.09
                hx, hy = cx + 60 * e - 20, cy - 60 + 80 * e
                sparkle(c, hx + math.cos(a) * 28, hy - 28 + math.sin(a) * 8, 7, 0.9, P.GOLD_LIGHT)
        frames.append(s)
    write_sheet("GFX/InGame/Animes_noctellage/noctellage10.plist",
                ["noctellage10.%04d.png" % k for k in range(1, 36)], frames, frame_map(35, n))


def build():
    pieces()
    burst_anim()
    dizzy_anim()
