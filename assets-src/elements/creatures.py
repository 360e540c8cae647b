"""Drawings of the living things of a level: the owl, the apple and the nuisances.

Each draw function paints one pose into a cairo context of the element's picture size
(y grows downwards here); the pose is a dict of small parameters (blink, squash, wing lift...)
so that animation frames are the same drawing with other parameters.
"""
import math

from common import (P, set_col, ellipse, poly, smooth_poly, rgrad, vgrad, lgrad, fill_stroke,
                    highlight, eye, x_eye, spiral_eye, little_star, mix)


def dizzy_stars(c, cx, cy, rx, phase, n=3, r=5.0):
    for i in range(n):
        a = phase + i * 2 * math.pi / n
        little_star(c, cx + math.cos(a) * rx, cy + math.sin(a) * rx * 0.35, r,
                    alpha=0.75 + 0.25 * math.sin(a))


# ---------------------------------------------------------------- owl

# The level's owl picture: the bird is drawn 120 x 140, centred, with room on the sides for the
# wings it raises when it wins.
OWL_SIZE = (140, 140)


def draw_owl(c, w, h, s):
    lid = s.get("lid", 0.0)
    look = s.get("look", (0.0, 0.0))
    wing = s.get("wing", 0.0)          # 0 at rest, 1 raised high (joy)
    bob = s.get("bob", 0.0)            # body offset upwards, pixels
    sad = s.get("sad", 0.0)            # 0 happy, 1 dismayed
    shake = s.get("shake", 0.0)        # sideways offset, pixels
    tilt = s.get("tilt", 0.0)          # head tilt, degrees
    mouth_open = s.get("beak", 0.0)
    c.save()
    c.translate((w - 120) / 2.0 + shake, (h - 140) / 2.0 - bob)
    # feet stay on the ground
    c.save()
    c.translate(0, bob)
    for fx in (46, 74):
        for dx in (-6, 0, 6):
            ellipse(c, fx + dx, 134, 4.2, 3.6)
            fill_stroke(c, P.OWL_BEAK, width=1.4)
    c.restore()
    # wings behind the body
    for side in (-1, 1):
        c.save()
        c.translate(60 + side * 36, 84)
        c.rotate(side * math.radians(-10 - wing * 80))
        smooth_poly(c, [(0, -30), (side * 10, -18), (side * 13, 6), (side * 6, 28), (0, 34),
                        (-side * 6, 20), (-side * 7, -10)])
        fill_stroke(c, vgrad(-30, 34, [(0, P.OWL_BODY), (1, P.OWL_BODY_DARK)]), width=2.2)
        c.restore()
    # body
    ellipse(c, 60, 82, 43, 52)
    fill_stroke(c, rgrad(48, 60, 70, [(0, mix(P.OWL_BODY, P.WOOD_LIGHT, 0.35)), (0.7, P.OWL_BODY),
                                      (1, P.OWL_BODY_DARK)]), width=2.8)
    # belly with feather scallops
    ellipse(c, 60, 100, 27, 30)
    set_col(c, P.OWL_BELLY)
    c.fill()
    set_col(c, mix(P.OWL_BELLY, P.OWL_BODY, 0.45), 0.9)
    c.set_line_width(1.4)
    for row, y in enumerate((86, 96, 106, 116)):
        n = 3 if row % 2 == 0 else 4
        for i in range(n):
            x = 60 + (i - (n - 1) / 2.0) * 11
            if (x - 60) ** 2 / 26.0 ** 2 + (y - 100) ** 2 / 28.0 ** 2 < 0.85:
                c.arc(x, y, 4, math.radians(20), math.radians(160))
                c.new_sub_path()
    c.stroke()
    # head group: ear tufts, face discs, eyes, beak
    c.save()
    c.translate(60, 60)
    c.rotate(math.radians(tilt))
    c.translate(-60, -60)
    for side in (-1, 1):
        droop = sad * 10
        poly(c, [(60 + side * 20, 36), (60 + side * 36, 14 + droop), (60 + side * 38, 42)])
        fill_stroke(c, P.OWL_BODY_DARK, width=2.2)
    for side in (-1, 1):
        ellipse(c, 60 + side * 16, 58, 18, 17)
        set_col(c, mix(P.OWL_BELLY, P.OWL_BODY, 0.25))
        c.fill()
    for side in (-1, 1):
        lk = (look[0], look[1] + 0.7 * sad)
        eye(c, 60 + side * 16, 58, 12, look=lk, lid=max(lid, 0.25 * sad), iris=P.OWL_IRIS,
            lid_colour=mix(P.OWL_BELLY, P.OWL_BODY, 0.25))
        # brows: a small feather arc above each eye, lifted when happy, tipped when sad
        set_col(c, P.OWL_BODY_DARK)
        c.set_line_width(3)
        bx = 60 + side * 16
        c.move_to(bx - side * 10, 41 - sad * 5)
        c.line_to(bx + side * 9, 42 + sad * 5)
        c.stroke()
    if sad > 0.8 and lid < 0.9:
        # a tear rolls down the face disc
        ty = 70 + s.get("tear", 0.0) * 10
        c.move_to(44 + 8, ty - 6)
        c.curve_to(44 + 12, ty, 44 + 11, ty + 4, 44 + 8, ty + 4)
        c.curve_to(44 + 5, ty + 4, 44 + 4, ty, 44 + 8, ty - 6)
        fill_stroke(c, rgrad(50, ty, 6, [(0, "#ffffff"), (1, P.ICE)]), outline=P.ICE_DARK, width=1.2, alpha=1.0)
    # beak
    poly(c, [(54, 68), (66, 68), (60, 79 + mouth_open * 3)])
    fill_stroke(c, lgrad(54, 68, 66, 80, [(0, P.GOLD_LIGHT), (1, P.OWL_BEAK)]), width=1.8)
    if mouth_open > 0.05:
        ellipse(c, 60, 76, 4, 2.5 * mouth_open)
        set_col(c, P.APPLE_DARK)
        c.fill()
    c.restore()
    highlight(c, 42, 40, 16, 9, alpha=0.22)
    c.restore()


# ---------------------------------------------------------------- apple (32 x 32)

def draw_apple(c, w, h, s, cx=16.0, cy=18.0, r=14.0):
    ellipse(c, cx - 4, cy, r * 0.72, r * 0.95)
    ellipse(c, cx + 4, cy, r * 0.72, r * 0.95)
    c.set_source(rgrad(cx - 4, cy - 5, r * 1.4, [(0, P.APPLE_LIGHT), (0.55, P.APPLE), (1, P.APPLE_DARK)]))
    c.fill()
    c.arc(cx, cy + 0.5, r - 0.3, 0, 2 * math.pi)
    set_col(c, P.OUTLINE, 0.8)
    c.set_line_width(1.8)
    c.stroke()
    # stem and leaf
    set_col(c, P.WOOD_DARK)
    c.set_line_width(2.2)
    c.move_to(cx, cy - r + 3)
    c.curve_to(cx, cy - r - 1, cx + 1, cy - r - 2, cx + 2, cy - r - 3)
    c.stroke()
    smooth_poly(c, [(cx + 2, cy - r - 1), (cx + 7, cy - r - 4), (cx + 12, cy - r - 2),
                    (cx + 7, cy - r + 1)])
    fill_stroke(c, lgrad(cx, cy - r, cx + 12, cy - r, [(0, P.LEAF_DARK), (1, P.LEAF_LIGHT)]), width=1.2)
    highlight(c, cx - 5, cy - 5, 4.5, 3.2, alpha=0.7)


def draw_apple_fail(c, w, h, s):
    """The apple that lay still too long: it wrinkles, sinks and goes up in a little puff."""
    t = s.get("t", 0.0)
    cx, cy = w / 2.0, h / 2.0 + 4
    if t < 0.6:
        k = 1.0 - t * 0.5
        c.save()
        c.translate(cx, cy + (1 - k) * 14)
        c.scale(k, k * (1 - t * 0.3))
        c.translate(-16, -18)
        draw_apple(c, 32, 32, {})
        c.restore()
        c.save()
        c.translate(cx, cy)
        brown = t / 0.6
        ellipse(c, 0, 2, 12 * (1 - t * 0.4), 12 * (1 - t * 0.5))
        set_col(c, P.WOOD_DARK, 0.5 * brown)
        c.fill()
        c.restore()
    puff = max(0.0, (t - 0.35) / 0.65)
    if puff > 0:
        for i in range(7):
            a = i * 2 * math.pi / 7 + 0.4
            d = 6 + puff * 18
            r = 7 * (1 - puff * 0.6) + 2
            ellipse(c, cx + math.cos(a) * d, cy + math.sin(a) * d * 0.7 - puff * 8, r, r)
            set_col(c, P.STONE_LIGHT, 0.75 * (1 - puff))
            c.fill()


# ---------------------------------------------------------------- frog (72 x 60)

def draw_frog(c, w, h, s):
    squash = s.get("squash", 0.0)      # >0 flattens, <0 stretches
    lid = s.get("lid", 0.0)
    puff = s.get("puff", 0.0)
    dead = s.get("dead", False)
    mouth = s.get("mouth", "smile")
    stars = s.get("stars", None)
    look = s.get("look", (0.0, 0.2))
    c.save()
    # squash around the feet
    c.translate(36, 58)
    c.scale(1 + squash * 0.25, 1 - squash * 0.3)
    c.translate(-36, -58)
    skin = P.FROG
    # back legs
    for side in (-1, 1):
        ellipse(c, 36 + side * 24, 50, 11, 7)
        fill_stroke(c, P.FROG_DARK, width=1.8)
    # body
    smooth_poly(c, [(8, 44), (12, 30), (24, 22), (48, 22), (60, 30), (64, 44), (56, 56), (16, 56)])
    fill_stroke(c, rgrad(30, 30, 40, [(0, mix(skin, P.LEAF_LIGHT, 0.5)), (0.7, skin), (1, P.FROG_DARK)]),
                width=2.4)
    ellipse(c, 36, 47, 18, 8)
    set_col(c, mix(P.OWL_BELLY, skin, 0.3), 0.9)
    c.fill()
    # front feet
    for side in (-1, 1):
        ellipse(c, 36 + side * 12, 56, 6, 3.5)
        fill_stroke(c, P.FROG_DARK, width=1.5)
    # throat bubble
    if puff > 0.02:
        ellipse(c, 36, 44 + puff * 3, 9 * puff + 2, 7 * puff + 1)
        c.set_source(rgrad(33, 42, 12, [(0, "#fffbe6", 0.95), (1, P.GOLD_LIGHT, 0.85)]))
        c.fill_preserve()
        set_col(c, P.OUTLINE, 0.5)
        c.set_line_width(1.2)
        c.stroke()
    # eye bumps
    for side in (-1, 1):
        ellipse(c, 36 + side * 14, 18, 11, 10)
        fill_stroke(c, rgrad(36 + side * 14 - 3, 14, 12, [(0, mix(skin, P.LEAF_LIGHT, 0.5)), (1, skin)]),
                    width=2.2)
    for side in (-1, 1):
        ex = 36 + side * 14
        if dead:
            x_eye(c, ex, 17, 6)
        elif s.get("spiral") is not None:
            spiral_eye(c, ex, 17, 7, s["spiral"] * side)
        else:
            eye(c, ex, 17, 7.5, look=look, lid=lid, iris=P.GOLD, lid_colour=skin)
    # cheeks
    for side in (-1, 1):
        ellipse(c, 36 + side * 19, 36, 4, 2.5)
        set_col(c, P.APPLE_LIGHT, 0.45)
        c.fill()
    # mouth
    set_col(c, P.OUTLINE)
    c.set_line_width(2)
    if mouth == "o":
        ellipse(c, 36, 37, 4.5, 4)
        set_col(c, P.APPLE_DARK)
        c.fill_preserve()
        set_col(c, P.OUTLINE)
        c.stroke()
    elif mouth == "flat":
        c.move_to(24, 36)
        c.curve_to(30, 38, 42, 34, 48, 37)
        c.stroke()
    else:
        c.move_to(20, 32)
        c.curve_to(28, 40, 44, 40, 52, 32)
        c.stroke()
    highlight(c, 24, 28, 8, 4, alpha=0.3)
    c.restore()
    if stars is not None:
        dizzy_stars(c, 36, 10, 16, stars, r=4.5)


# ---------------------------------------------------------------- bat (96 x 64)

def draw_bat(c, w, h, s):
    flap = s.get("flap", 0.0)          # -1 wings down, +1 wings up
    lid = s.get("lid", 0.0)
    dead = s.get("dead", False)
    fold = s.get("fold", 0.0)          # wings folded around the body
    stars = s.get("stars", None)
    mouth = s.get("mouth", "smile")
    dy = s.get("dy", 0.0)
    c.save()
    c.translate(0, dy)
    cx, cy = 48, 36
    span = 44 * (1 - fold * 0.7)
    for side in (-1, 1):
        tip_y = cy - 10 - flap * 16 + fold * 14
        mid_y = cy - 2 - flap * 9 + fold * 8
        pts_top = (cx + side * 8, cy - 8)
        c.move_to(*pts_top)
        c.curve_to(cx + side * span * 0.4, mid_y - 12, cx + side * span * 0.8, tip_y - 6,
                   cx + side * span, tip_y)
        # scalloped lower edge, three bumps back to the body
        sx = cx + side * span
        sy = tip_y
        for k in range(3):
            nx = cx + side * (span * (2 - k) / 3.0 + 6 * (k == 2))
            ny = mid_y + 10 + (2 - k) * 2 - flap * (2 - k) * 1.5
            c.curve_to(sx - side * 4, sy + 12, nx + side * 5, ny + 8, nx, ny)
            sx, sy = nx, ny
        c.line_to(cx + side * 8, cy + 6)
        c.close_path()
        fill_stroke(c, lgrad(cx, cy, cx + side * span, tip_y, [(0, P.BAT), (1, P.BAT_DARK)]), width=2.2)
        set_col(c, P.BAT_DARK, 0.8)
        c.set_line_width(1.2)
        for k in (1, 2):
            c.move_to(cx + side * 10, cy - 4)
            c.line_to(cx + side * span * k / 3.0, mid_y + 8)
        c.stroke()
    # ears
    for side in (-1, 1):
        poly(c, [(cx + side * 4, cy - 14), (cx + side * 13, cy - 30), (cx + side * 14, cy - 10)])
        fill_stroke(c, P.BAT, width=2)
        poly(c, [(cx + side * 7, cy - 15), (cx + side * 12, cy - 25), (cx + side * 12, cy - 13)])
        set_col(c, P.APPLE_LIGHT, 0.5)
        c.fill()
    # body
    ellipse(c, cx, cy, 15, 18)
    fill_stroke(c, rgrad(cx - 4, cy - 6, 20, [(0, mix(P.BAT, P.NIGHT_HAZE, 0.5)), (1, P.BAT)]), width=2.4)
    ellipse(c, cx, cy + 6, 9, 9)
    set_col(c, mix(P.BAT, P.OWL_BELLY, 0.35))
    c.fill()
    for side in (-1, 1):
        ex = cx + side * 6
        if dead:
            x_eye(c, ex, cy - 6, 4)
        elif s.get("spiral") is not None:
            spiral_eye(c, ex, cy - 6, 5, s["spiral"] * side)
        else:
            eye(c, ex, cy - 6, 5, look=(0, 0.2), lid=lid, iris=P.APPLE, lid_colour=P.BAT)
    set_col(c, P.OUTLINE)
    c.set_line_width(1.6)
    if mouth == "o":
        ellipse(c, cx, cy + 3, 3, 3)
        set_col(c, P.APPLE_DARK)
        c.fill()
    else:
        c.move_to(cx - 5, cy + 2)
        c.curve_to(cx - 2, cy + 5, cx + 2, cy + 5, cx + 5, cy + 2)
        c.stroke()
        if mouth == "smile":
            for side in (-1, 1):
                poly(c, [(cx + side * 3.5, cy + 3), (cx + side * 1.5, cy + 3.5), (cx + side * 2.5, cy + 7)])
                set_col(c, "#ffffff")
                c.fill()
    # feet
    for side in (-1, 1):
        set_col(c, P.BAT_DARK)
        c.set_line_width(2)
        c.move_to(cx + side * 4, cy + 17)
        c.line_to(cx + side * 5, cy + 22)
        c.stroke()
    highlight(c, cx - 5, cy - 10, 6, 4, alpha=0.3)
    c.restore()
    if stars is not None:
        dizzy_stars(c, 48, 10 + dy, 16, stars, r=4.5)


# ---------------------------------------------------------------- caterpillar (88 x 44)

CATERPILLAR = "#9bd048"
CATERPILLAR_DARK = "#5f9a2c"


def draw_caterpillar(c, w, h, s):
    wave = s.get("wave", 0.0)          # phase of the walking wave
    amp = s.get("amp", 1.0)
    curl = s.get("curl", 0.0)          # body bunches up (hit)
    lid = s.get("lid", 0.0)
    dead = s.get("dead", False)
    stars = s.get("stars", None)
    flat = s.get("flat", 0.0)
    mouth = s.get("mouth", "smile")
    c.save()
    c.translate(44, 42)
    c.scale(1, 1 - flat * 0.4)
    c.translate(-44, -42)
    segs = 5
    for i in range(segs):
        x = 12 + i * (12 - curl * 3) + curl * 6
        r = 9.5 + (i % 2) * 0.8
        y = 30 - amp * 3.5 * max(0.0, math.sin(wave + i * 1.1)) - curl * 4 * math.sin(i / 4.0 * math.pi)
        # feet
        set_col(c, P.OUTLINE, 0.7)
        c.set_line_width(2)
        c.move_to(x, y + r - 2)
        c.line_to(x, min(41, y + r + 3))
        c.stroke()
        ellipse(c, x, y, r, r)
        col = CATERPILLAR if i % 2 == 0 else mix(CATERPILLAR, P.LEAF, 0.5)
        fill_stroke(c, rgrad(x - 3, y - 4, r * 1.3, [(0, mix(col, "#ffffff", 0.35)), (1, col)]), width=2)
        ellipse(c, x, y - 4, 2.2, 2.2)
        set_col(c, P.GOLD, 0.9)
        c.fill()
    hx = 12 + segs * (12 - curl * 3) + curl * 6 + 4
    hy = 24 - amp * 2 * math.sin(wave + segs * 1.1) - curl * 2
    # antennae
    for side in (-1, 1):
        set_col(c, P.OUTLINE)
        c.set_line_width(1.8)
        c.move_to(hx + side * 3, hy - 9)
        tipx = hx + side * 6 + math.sin(wave) * 1.5
        c.curve_to(hx + side * 3, hy - 15, tipx, hy - 15, tipx, hy - 19)
        c.stroke()
        ellipse(c, tipx, hy - 19, 2.3, 2.3)
        set_col(c, P.ORANGE)
        c.fill()
    ellipse(c, hx, hy, 12, 12)
    fill_stroke(c, rgrad(hx - 3, hy - 4, 15, [(0, mix(P.ORANGE, P.GOLD_LIGHT, 0.5)), (1, P.ORANGE)]), width=2.2)
    for side in (-1, 1):
        ex = hx + side * 4.5 + 1
        if dead:
            x_eye(c, ex, hy - 3, 3.2)
        elif s.get("spiral") is not None:
            spiral_eye(c, ex, hy - 3, 3.8, s["spiral"] * side)
        else:
            eye(c, ex, hy - 3, 4, look=(0.3, 0.1), lid=lid, iris=None, lid_colour=P.ORANGE)
    set_col(c, P.OUTLINE)
    c.set_line_width(1.6)
    if mouth == "o":
        ellipse(c, hx + 1, hy + 5, 2.5, 2.5)
        c.fill()
    else:
        c.move_to(hx - 3, hy + 4)
        c.curve_to(hx - 1, hy + 7, hx + 3, hy + 7, hx + 5, hy + 4)
        c.stroke()
    ellipse(c, hx + 7, hy + 2, 2.2, 1.5)
    set_col(c, P.APPLE_LIGHT, 0.6)
    c.fill()
    c.restore()
    if stars is not None:
        dizzy_stars(c, hx - 2, 8, 12, stars, r=4)


# ---------------------------------------------------------------- wasp (72 x 64), hovering

WASP = "#f5c531"


def draw_wasp(c, w, h, s):
    buzz = s.get("buzz", 0.0)          # wing phase
    lid = s.get("lid", 0.0)
    dead = s.get("dead", False)
    stars = s.get("stars", None)
    dy = s.get("dy", 0.0)
    mouth = s.get("mouth", "smile")
    c.save()
    c.translate(0, dy)
    cx, cy = 36, 36
    # wings
    for side, ph in ((-1, 0.0), (1, 0.6)):
        a = math.radians(-30 + 25 * math.sin(buzz + ph))
        c.save()
        c.translate(cx + side * 2, cy - 10)
        c.rotate(side * a)
        ellipse(c, side * 12, -8, 13, 7)
        set_col(c, "#e6f4ff", 0.75)
        c.fill_preserve()
        set_col(c, P.NIGHT_HAZE, 0.9)
        c.set_line_width(1.4)
        c.stroke()
        c.restore()
    # sting and abdomen
    poly(c, [(cx + 22, cy + 8), (cx + 31, cy + 12), (cx + 21, cy + 14)])
    fill_stroke(c, P.OUTLINE, width=1)
    c.save()
    ellipse(c, cx + 10, cy + 8, 15, 11)
    c.clip_preserve()
    set_col(c, WASP)
    c.fill()
    set_col(c, P.OUTLINE, 0.9)
    for k in range(3):
        c.rectangle(cx + 2 + k * 8, cy - 6, 3.5, 30)
    c.fill()
    c.restore()
    ellipse(c, cx + 10, cy + 8, 15, 11)
    set_col(c, P.OUTLINE, 0.85)
    c.set_line_width(2)
    c.stroke()
    # head
    ellipse(c, cx - 8, cy, 14, 13)
    fill_stroke(c, rgrad(cx - 12, cy - 5, 16, [(0, P.GOLD_LIGHT), (1, WASP)]), width=2.2)
    for side in (-1, 1):
        set_col(c, P.OUTLINE)
        c.set_line_width(1.6)
        c.move_to(cx - 8 + side * 4, cy - 12)
        c.curve_to(cx - 8 + side * 5, cy - 18, cx - 8 + side * 9, cy - 20, cx - 8 + side * 10, cy - 22)
        c.stroke()
    for side in (-1, 1):
        ex = cx - 8 + side * 5
        if dead:
            x_eye(c, ex, cy - 2, 3.5)
        elif s.get("spiral") is not None:
            spiral_eye(c, ex, cy - 2, 4.2, s["spiral"] * side)
        else:
            eye(c, ex, cy - 2, 4.5, look=(-0.3, 0.1), lid=lid, iris=P.LEAF, lid_colour=WASP)
    set_col(c, P.OUTLINE)
    c.set_line_width(1.6)
    if mouth == "o":
        ellipse(c, cx - 8, cy + 6, 2.5, 2.5)
        c.fill()
    else:
        c.move_to(cx - 12, cy + 5)
        c.curve_to(cx - 10, cy + 3, cx - 6, cy + 3, cx - 4, cy + 5)
        c.stroke()
    highlight(c, cx - 13, cy - 6, 5, 3, alpha=0.4)
    c.restore()
    if stars is not None:
        dizzy_stars(c, 30, 12 + dy, 14, stars, r=4)
