"""The owl as the menus, the aiming pose, the lose animations and the lose pieces draw it.

The level's owl element is drawn by the element generator (assets-src/elements/creatures.py,
draw_owl on a 120 x 140 picture); this module reuses that drawing so every owl of the game is
the same bird. When that module is not there it falls back to a simpler owl of the same size.
"""
import math
import os
import sys

import cairo

from gfxlib import P, SRC, surface, ellipse, poly, fill_outline, fill, stroke, rad, lin, circle

OWL_W, OWL_H = 120, 140

_draw = None
try:
    sys.path.insert(0, os.path.join(SRC, "elements"))
    import creatures as _creatures  # noqa: E402
    _draw = _creatures.draw_owl
except Exception:  # the element generator is not there: keep the fallback
    _draw = None


def _fallback_owl(c, w, h, s):
    bob = s.get("bob", 0.0)
    wing = s.get("wing", 0.0)
    lid = s.get("lid", 0.0)
    c.save()
    c.translate((w - 120) / 2.0, (h - 140) / 2.0 - bob)
    for side in (-1, 1):
        c.save()
        c.translate(60 + side * 36, 84)
        c.rotate(side * math.radians(-10 - wing * 80))
        ellipse(c, 0, 2, 11, 30)
        fill_outline(c, P.OWL_BODY_DARK, width=2.2)
        c.restore()
    ellipse(c, 60, 82, 43, 52)
    fill_outline(c, rad(48, 60, 0, 70, [(0, P.WOOD_LIGHT), (0.7, P.OWL_BODY), (1, P.OWL_BODY_DARK)]), width=2.8)
    ellipse(c, 60, 100, 27, 30)
    fill(c, P.OWL_BELLY)
    for side in (-1, 1):
        poly(c, [(60 + side * 20, 36), (60 + side * 36, 14), (60 + side * 38, 42)])
        fill_outline(c, P.OWL_BODY_DARK, width=2.2)
        circle(c, 60 + side * 16, 58, 13)
        fill_outline(c, P.OWL_EYE, width=2)
        if lid < 0.9:
            circle(c, 60 + side * 16, 58, 6)
            fill(c, P.OUTLINE)
    poly(c, [(54, 68), (66, 68), (60, 79)])
    fill_outline(c, P.OWL_BEAK, width=1.8)
    c.restore()


def draw(c, w, h, state=None):
    """Paints the owl centred in a w x h box of the current context (120 x 140 at scale 1)."""
    state = state or {}
    if _draw is not None:
        try:
            _draw(c, w, h, state)
            return
        except Exception:
            pass
    _fallback_owl(c, w, h, state)


def owl_surface(state=None, scale=1.0, w=None, h=None, lean=0.0, lean_pivot=(60, 134)):
    """The owl on its own transparent surface, optionally scaled and leaning (degrees,
    around its feet)."""
    w = int(w or math.ceil(OWL_W * scale))
    h = int(h or math.ceil(OWL_H * scale))
    s, c = surface(w, h)
    c.translate(w / 2.0, h / 2.0)
    c.scale(scale, scale)
    c.translate(-OWL_W / 2.0, -OWL_H / 2.0)
    if lean:
        c.translate(*lean_pivot)
        c.rotate(math.radians(lean))
        c.translate(-lean_pivot[0], -lean_pivot[1])
    draw(c, OWL_W, OWL_H, state)
    return s


def owl_body_only(state=None):
    """The owl without its feet (the aiming pose draws the feet as separate pieces)."""
    s, c = surface(OWL_W, OWL_H)
    c.rectangle(0, 0, OWL_W, 127)
    ellipse(c, 60, 82, 44.5, 53.5)
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    c.clip()
    draw(c, OWL_W, OWL_H, state)
    return s


def draw_foot(c, cx, cy, k=1.0):
    """One orange owl foot of three toes, as the element owl has them."""
    for dx in (-6, 0, 6):
        ellipse(c, cx + dx * k, cy, 4.2 * k, 3.6 * k)
        fill_outline(c, P.OWL_BEAK, width=1.4 * k)
