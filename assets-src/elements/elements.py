"""The element catalogue of La Noctelle and its writer.

For every element kind this makes, under assets/FromEditor/XANU_LIVE/:
  XMLDatas/Elements/<file>.xml          the element file (picture, type, damage, animations...)
  GFX/Elements/<name>.png               its picture
  GFX/Elements/<name>.plist             its body shape (ptm ratio 140, convex polygons or circles)
  GFX/Elements/Animations/anim_*.png/.plist   its animation sheets
and XMLDatas/Elements/all_elem_list.txt, the list the element browser walks.
The element sounds are made by sounds.py from the names listed in ANIM_SOUNDS here.
"""
import math
import os

from common import (ELEM_XML_DIR, ELEM_GFX_DIR, ANIM_DIR, surface, save_png, write_text,
                    shape_plist, polygon_ok, pack_sheet)
import creatures as C
import things as T

# density, friction, restitution
MAT = {
    "owl": (1.0, 0.6, 0.1),
    "apple": (19.0, 0.5, 0.3),      # ~0.6 kg: a full-power throw crosses about one screen
    "creature": (3.0, 0.6, 0.2),
    "wood": (2.0, 0.6, 0.1),
    "stone": (5.0, 0.8, 0.05),
    "ice": (1.8, 0.05, 0.1),
    "snow": (3.0, 0.3, 0.1),
    "ground": (1.0, 0.8, 0.1),
    "bouncy": (1.0, 0.3, 0.95),
    "gadget": (1.0, 0.5, 0.2),
    "platform": (2.0, 0.8, 0.05),
}


class Anim:
    """One animation: poses drawn once each, frames mapped onto them, played at fps."""

    def __init__(self, suffix, atype, fps, poses, frame_map=None, size=None, sound=None, draw=None):
        self.draw = draw              # another drawing than the element's own (the apple's puff)
        self.suffix = suffix
        self.atype = atype
        self.fps = fps
        self.poses = poses
        self.frame_map = frame_map if frame_map is not None else list(range(len(poses)))
        self.size = size
        self.sound = sound            # key of the sound recipe in sounds.py, or None


class Elem:
    def __init__(self, xml, name, size, draw, typ, fixtures, anchor=(0.5, 0.5), fixed=True, pose=None,
                 hit=None, armor=None, next_xml=None, destroyed_on_impact=False, anims=(),
                 accessory=None, note=""):
        self.xml, self.name, self.size, self.draw, self.typ = xml, name, size, draw, typ
        self.fixtures, self.anchor, self.fixed = fixtures, anchor, fixed
        self.pose = pose or {}
        self.hit, self.armor, self.next_xml = hit, armor, next_xml
        self.destroyed_on_impact = destroyed_on_impact
        self.anims = list(anims)
        self.accessory = accessory
        self.note = note

    def anim_name(self, a):
        return "anim_%s_%s" % (self.name, a.suffix)

    def frame_fmt(self, a):
        return "%s_%s.%%04d.png" % (self.name, a.suffix)


# ---------------------------------------------------------------- shape helpers
# Shapes are written in picture pixels (y down, as drawn) and turned into body coordinates
# (origin at the anchor point, y up) when the element is written.

def box(x0, y0, x1, y1):
    return [(x0, y1), (x1, y1), (x1, y0), (x0, y0)]


def ell(cx, cy, rx, ry, n=8, start=0.0):
    return [(cx + math.cos(start + 2 * math.pi * i / n) * rx, cy - math.sin(start + 2 * math.pi * i / n) * ry)
            for i in range(n)]


def fx_poly(mat, *polys, sensor=False):
    d, f, r = MAT[mat]
    return {"density": d, "friction": f, "restitution": r, "sensor": sensor, "polygons": list(polys)}


def fx_circle(mat, cx, cy, r, sensor=False):
    d, f, rest = MAT[mat]
    return {"density": d, "friction": f, "restitution": rest, "sensor": sensor, "circle": ((cx, cy), r)}


def to_body(e, fixtures):
    w, h = e.size
    ox, oy = e.anchor[0] * w, e.anchor[1] * h
    out = []
    for fx in fixtures:
        fx = dict(fx)
        if "circle" in fx:
            (cx, cy), r = fx["circle"]
            fx["circle"] = ((cx - ox, (h - cy) - oy), r)
        else:
            polys = []
            for pg in fx["polygons"]:
                pts = [(x - ox, (h - y) - oy) for (x, y) in pg]
                area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
                           for i in range(len(pts)))
                if area < 0:
                    pts.reverse()
                if not polygon_ok(pts):
                    raise SystemExit("element %s: polygon not usable by the physics: %s" % (e.name, pts))
                polys.append(pts)
            fx["polygons"] = polys
        out.append(fx)
    return out


# ---------------------------------------------------------------- animation poses

def blink_frames(n=12):
    """Open eyes with one blink near the end: map for [open, half, closed]."""
    m = [0] * n
    m[n - 5], m[n - 4], m[n - 3] = 1, 2, 1
    return m


def owl_anims():
    wait = Anim("wait", 1, 12, [{}, {"lid": 0.5}, {"lid": 1.0}], blink_frames(12))
    looks = [{"look": (0, 0)}, {"look": (-0.8, 0.1), "tilt": -6}, {"look": (-0.9, 0.2), "tilt": -9},
             {"look": (0.8, 0.1), "tilt": 6}, {"look": (0.9, 0.2), "tilt": 9}, {"lid": 1.0}]
    wait2 = Anim("wait2", 1, 12, looks, [0, 1, 2, 2, 2, 1, 0, 3, 4, 4, 4, 3, 0, 5, 0, 0], sound="owl_hoot")
    win_poses = [{"wing": 0.2 + 0.8 * (0.5 - 0.5 * math.cos(2 * math.pi * k / 6)),
                  "bob": 8 * (0.5 - 0.5 * math.cos(2 * math.pi * k / 6)), "beak": 1.0 if k in (2, 3, 4) else 0.3}
                 for k in range(6)]
    win = Anim("win", 3, 12, win_poses, [0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5], sound="owl_win")
    lose_poses = [{"sad": 0.5}, {"sad": 1.0, "shake": -3}, {"sad": 1.0, "shake": 3}, {"sad": 1.0, "tear": 0.5},
                  {"sad": 1.0, "tilt": -8, "tear": 1.0}]
    lose = Anim("lose", 2, 12, lose_poses, [0, 1, 2, 1, 2, 1, 2, 3, 3, 4, 4, 4, 4, 3], sound="owl_lose")
    return [wait, wait2, win, lose]


# A dying nuisance plays its lose animation once, then waits 2 s and fades out over 1 s; the
# animation lasts those 3 s so the creature never springs back to its living picture meanwhile.
LOSE_MAP = [0, 1, 2, 3, 4, 5, 6, 7] + [4, 5, 6, 7] * 7


def creature_anims(kind):
    """Idle, hit and lose animations of a nuisance; kind picks the poses that suit it."""
    if kind == "frog":
        wait = Anim("wait", 1, 12, [{}, {"puff": 0.5}, {"puff": 1.0}, {"puff": 0.7, "mouth": "flat"}],
                    [0, 1, 2, 3, 2, 3, 2, 1, 0, 0, 0, 0], sound="frog_wait")
        wait2 = Anim("wait2", 1, 12, [{}, {"lid": 0.5}, {"lid": 1.0}, {"look": (-0.8, 0.2)}, {"look": (0.8, 0.2)}],
                     [0, 3, 3, 3, 0, 4, 4, 4, 0, 1, 2, 1], sound=None)
        col = Anim("col", 4, 14, [{"squash": 0.5, "mouth": "o", "spiral": 0.0},
                                  {"squash": -0.3, "mouth": "o", "spiral": 1.5},
                                  {"squash": 0.2, "mouth": "o", "spiral": 3.0}, {"squash": 0.0, "mouth": "flat"}],
                   [0, 1, 2, 1, 2, 3, 3, 3], sound="frog_col")
        lose = Anim("lose", 2, 12, [{"dead": True, "squash": 0.3 * (k / 3.0), "mouth": "flat",
                                     "stars": k * 0.9} for k in range(4)] +
                    [{"dead": True, "squash": 0.5, "mouth": "flat", "stars": k * 0.9} for k in range(4, 8)],
                    LOSE_MAP, sound="frog_lose")
    elif kind == "bat":
        flaps = [{"flap": math.sin(2 * math.pi * k / 8), "dy": -2 * math.sin(2 * math.pi * k / 8)} for k in range(8)]
        wait = Anim("wait", 1, 14, flaps, [0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7], sound="bat_wait")
        col = Anim("col", 4, 16, [{"flap": 1.0, "spiral": 0.0, "mouth": "o"}, {"flap": -1.0, "spiral": 1.5, "mouth": "o"},
                                  {"flap": 0.6, "spiral": 3.0, "mouth": "o"}, {"flap": -0.6, "spiral": 4.5, "mouth": "o"}],
                   [0, 1, 2, 3, 0, 1, 2, 3], sound="bat_col")
        lose = Anim("lose", 2, 12, [{"dead": True, "fold": min(1.0, k / 4.0), "flap": -0.5, "mouth": "flat",
                                     "stars": k * 0.9, "dy": min(6, k * 1.5)} for k in range(8)],
                    LOSE_MAP, sound="bat_lose")
        wait2 = None
    elif kind == "caterpillar":
        waves = [{"wave": 2 * math.pi * k / 8} for k in range(8)]
        wait = Anim("wait", 1, 12, waves + [{"wave": 0, "lid": 1.0}], [0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 8],
                    sound="caterpillar_wait")
        col = Anim("col", 4, 14, [{"curl": 1.0, "spiral": 0.0, "mouth": "o"}, {"curl": 0.7, "spiral": 1.5, "mouth": "o"},
                                  {"curl": 1.0, "spiral": 3.0, "mouth": "o"}, {"curl": 0.3}],
                   [0, 1, 2, 1, 2, 3, 3, 3], sound="caterpillar_col")
        lose = Anim("lose", 2, 12, [{"dead": True, "flat": min(1.0, k / 3.0), "amp": 0.0, "mouth": "flat",
                                     "stars": k * 0.9} for k in range(8)],
                    LOSE_MAP, sound="caterpillar_lose")
        wait2 = None
    else:  # wasp
        buzz = [{"buzz": k * 2.1, "dy": 2 * math.sin(k * math.pi / 3)} for k in range(6)]
        wait = Anim("wait", 1, 20, buzz, [0, 1, 2, 3, 4, 5] * 3, sound="wasp_wait")
        col = Anim("col", 4, 16, [{"buzz": k * 2.1, "spiral": k * 1.5, "mouth": "o"} for k in range(4)],
                   [0, 1, 2, 3, 0, 1, 2, 3], sound="wasp_col")
        lose = Anim("lose", 2, 12, [{"dead": True, "buzz": 0.0, "stars": k * 0.9, "dy": min(8, k * 2)} for k in range(8)],
                    LOSE_MAP, sound="wasp_lose")
        wait2 = None
    return [a for a in (wait, wait2, col, lose) if a is not None]


def jig_anim(suffix="col"):
    return Anim(suffix, 4, 20, [{"jig": 0.0}, {"jig": 3.0}, {"jig": -3.0}, {"jig": 1.5}], [1, 2, 3, 0, 0, 0])


def squash_anim(sound):
    return Anim("col", 4, 20, [{"squash": v} for v in (0.0, 0.8, -0.4, 0.3, -0.15)], [1, 2, 3, 4, 0, 0, 0, 0],
                sound=sound)


def thrower_anim(kind):
    poses = [{"kind": kind, "press": p, "glow": g} for p, g in ((0, 0), (0.6, 0), (1.0, 0), (0.0, 1.0), (0.0, 0.5))]
    return Anim("col", 4, 20, poses, [1, 2, 2, 3, 4, 0, 0, 0], sound="thrower")


def warp_anims(exit_):
    wait = Anim("wait", 1, 12, [{"exit": exit_, "phase": k * math.pi / 8 * (1 if exit_ else -1)} for k in range(8)],
                list(range(8)) * 2)
    col = Anim("col", 4, 16, [{"exit": exit_, "phase": k * math.pi / 3, "flash": f}
                              for k, f in enumerate((0.3, 0.7, 1.0, 0.6, 0.3, 0.0))],
               [0, 1, 2, 3, 4, 5, 5, 5], sound="warp_out" if exit_ else "warp_in")
    return [wait, col]


# ---------------------------------------------------------------- the catalogue

# The owl's body in picture pixels (140 x 140, y down; the body origin is the centre).
OWL_BODY = [(70, 134), (98, 122), (102, 82), (90, 48), (70, 30), (40, 45), (27, 82), (40, 119)]

def catalogue():
    E = []
    add = E.append
    # the owl: picture centred on its body; the apple waits at (+20, -30) from that centre.
    # Her body is her back and her head: an apple in the game may hit her once it is 35 px
    # across or 70 px up from where it waited, so her front stops at x +32 (an apple that far
    # across is clear of it) and her head slopes away above the apple; only an apple coming back
    # at her meets her. Feet (y -64) and back (x -43) as drawn.
    add(Elem("elem_noctelle.xml", "noctelle", C.OWL_SIZE, C.draw_owl, 1,
             [fx_poly("owl", OWL_BODY)], anims=owl_anims(),
             note="the owl, static; apples wait at (+20,-30) from its placement point"))
    add(Elem("elem_pomme.xml", "pomme", (32, 32), C.draw_apple, 2, [fx_circle("apple", 16, 18, 14)],
             anchor=(0.5, 14 / 32.0),
             anims=[Anim("lose", 2, 15, [{"t": k / 9.0} for k in range(10)], size=(64, 64), sound="apple_fail",
                         draw=C.draw_apple_fail)],
             note="the apple; waits static, becomes dynamic when thrown"))
    # nuisances
    add(Elem("elem_grenouille.xml", "grenouille", (72, 60), C.draw_frog, 3,
             [fx_poly("creature", [(10, 44), (14, 28), (24, 10), (48, 10), (58, 28), (62, 44), (54, 57), (18, 57)])],
             fixed=False, hit=1, armor=0.5, anims=creature_anims("frog"), note="frog, dynamic, sits on things"))
    add(Elem("elem_chauvesouris.xml", "chauvesouris", (96, 64), C.draw_bat, 3,
             [fx_poly("creature", ell(48, 38, 15, 19)),
              fx_poly("creature", [(34, 30), (6, 26), (30, 44)], [(62, 30), (66, 44), (90, 26)])],
             fixed=True, hit=1, armor=0.6, anims=creature_anims("bat"), note="bat, hovers in place"))
    add(Elem("elem_chenille.xml", "chenille", (88, 44), C.draw_caterpillar, 3,
             [fx_poly("creature", [(4, 40), (4, 26), (14, 18), (66, 10), (80, 12), (86, 24), (82, 40)])],
             fixed=False, hit=1, armor=0.5, anims=creature_anims("caterpillar"), note="caterpillar, dynamic"))
    add(Elem("elem_guepe.xml", "guepe", (72, 64), C.draw_wasp, 3,
             [fx_poly("creature", ell(30, 36, 14, 13)), fx_poly("creature", ell(46, 44, 15, 11))],
             fixed=True, hit=1, armor=0.9, anims=creature_anims("wasp"), note="wasp, hovers; needs a firm hit"))
    # wood: a crate that cracks in three stages, planks and a beam
    for st, arm, nxt in ((1, 1.5, "elem_caisse_bois_2.xml"), (2, 1.0, "elem_caisse_bois_3.xml"), (3, 0.6, None)):
        add(Elem("elem_caisse_bois_%d.xml" % st, "caisse_bois_%d" % st, (64, 64), T.draw_crate, 0,
                 [fx_poly("wood", box(2, 2, 62, 62))], fixed=False, pose={"stage": st}, hit=1, armor=arm,
                 next_xml=nxt, anims=[jig_anim()] if st == 1 else [],
                 note="wooden crate, stage %d of 3" % st))
    add(Elem("elem_planche_bois.xml", "planche_bois", (192, 22), T.draw_plank, 0, [fx_poly("wood", box(1, 1, 191, 21))],
             fixed=False, hit=1, armor=2.0, note="long plank"))
    add(Elem("elem_planche_bois_courte.xml", "planche_bois_courte", (96, 22), T.draw_plank, 0,
             [fx_poly("wood", box(1, 1, 95, 21))], fixed=False, hit=1, armor=1.6, note="short plank"))
    add(Elem("elem_poutre_bois.xml", "poutre_bois", (22, 128), T.draw_plank, 0, [fx_poly("wood", box(1, 1, 21, 127))],
             fixed=False, hit=1, armor=2.0, note="standing beam"))
    # stone
    add(Elem("elem_bloc_pierre_1.xml", "bloc_pierre_1", (64, 64), T.draw_stone_block, 0,
             [fx_poly("stone", box(2, 2, 62, 62))], fixed=False, pose={"stage": 1}, hit=1, armor=4.0,
             next_xml="elem_bloc_pierre_2.xml", note="stone block"))
    add(Elem("elem_bloc_pierre_2.xml", "bloc_pierre_2", (64, 64), T.draw_stone_block, 0,
             [fx_poly("stone", box(2, 2, 62, 62))], fixed=False, pose={"stage": 2}, hit=1, armor=2.8,
             note="cracked stone block"))
    add(Elem("elem_dalle_pierre.xml", "dalle_pierre", (192, 28), T.draw_stone_slab, 0,
             [fx_poly("stone", box(2, 2, 190, 26))], fixed=False, note="stone slab, unbreakable"))
    add(Elem("elem_pierre_ronde.xml", "pierre_ronde", (56, 56), T.draw_boulder, 0, [fx_circle("stone", 28, 28, 26)],
             fixed=False, note="round boulder, rolls, unbreakable"))
    # ice
    add(Elem("elem_glace_bloc_1.xml", "glace_bloc_1", (56, 56), T.draw_ice, 0, [fx_poly("ice", box(2, 2, 54, 54))],
             fixed=False, pose={"stage": 1}, hit=1, armor=0.9, next_xml="elem_glace_bloc_2.xml",
             note="ice block, slippery"))
    add(Elem("elem_glace_bloc_2.xml", "glace_bloc_2", (56, 56), T.draw_ice, 0, [fx_poly("ice", box(2, 2, 54, 54))],
             fixed=False, pose={"stage": 2}, hit=1, armor=0.5, note="cracked ice block"))
    add(Elem("elem_glace_barre.xml", "glace_barre", (160, 22), T.draw_ice, 0, [fx_poly("ice", box(2, 2, 158, 20))],
             fixed=False, hit=1, armor=0.7, note="ice bar"))
    # the snowball vanishes when it hits a nuisance (and shows the snow spark while it waits)
    add(Elem("elem_boule_neige.xml", "boule_neige", (38, 42), T.draw_snowball, 0, [fx_circle("snow", 19, 21, 17)],
             fixed=False, destroyed_on_impact=True, note="snowball, destroyed on nuisances"))
    # bouncy mushroom: undamped obstacle
    add(Elem("elem_champignon_rebond.xml", "champignon_rebond", (96, 64), T.draw_mushroom, 11,
             [fx_poly("bouncy", [(4, 33), (14, 14), (34, 4), (62, 4), (82, 14), (92, 33), (66, 37), (30, 37)]),
              fx_poly("bouncy", box(35, 30, 61, 63))],
             anims=[squash_anim("mushroom")], note="bouncy mushroom: does not slow apples"))
    # throwers
    cup = [(18, 14), (86, 14), (96, 34), (72, 56), (32, 56), (8, 34)]
    base = box(8, 60, 96, 73)
    add(Elem("elem_lanceur_fixe.xml", "lanceur_fixe", (104, 76), T.draw_thrower, 6,
             [fx_poly("gadget", cup, base)], pose={"kind": "fixed"}, anims=[thrower_anim("fixed")],
             accessory={"Power": 4, "ThrowDelay": 0.3}, note="thrower, fixed angle and power"))
    add(Elem("elem_lanceur_angle.xml", "lanceur_angle", (104, 76), T.draw_thrower, 6,
             [fx_poly("gadget", cup, base)], pose={"kind": "angle"}, anims=[thrower_anim("angle")],
             accessory={"Power": 4, "EditAngle": 1, "AngleDelta": 15, "MinAngle": -60, "MaxAngle": 60,
                        "ThrowDelay": 0.3}, note="thrower the player may turn (15 degree notches, +-60)"))
    add(Elem("elem_lanceur_force.xml", "lanceur_force", (104, 76), T.draw_thrower, 6,
             [fx_poly("gadget", cup, base)], pose={"kind": "power"}, anims=[thrower_anim("power")],
             accessory={"Power": 3, "EditPower": 1, "PowerDelta": 0.5, "MinPower": 2, "MaxPower": 6,
                        "ThrowDelay": 0.3}, note="thrower whose power the player sets (2 to 6)"))
    # warps: both are sensors; the exit throws the apple on with its own power, perpendicular to it
    add(Elem("elem_warp_entree.xml", "warp_entree", (84, 84), T.draw_warp, 7,
             [fx_circle("gadget", 42, 42, 28, sensor=True)], pose={"exit": False}, anims=warp_anims(False),
             accessory={"ThrowDelay": 0.35}, note="warp entry; its Output names the exit's ElemIndex"))
    add(Elem("elem_warp_sortie.xml", "warp_sortie", (84, 84), T.draw_warp, 7,
             [fx_circle("gadget", 42, 42, 28, sensor=True)], pose={"exit": True}, anims=warp_anims(True),
             accessory={"Power": 4}, note="warp exit; throws upwards of its own rotation"))
    # trigger and moving platform
    add(Elem("elem_interrupteur.xml", "interrupteur", (64, 44), T.draw_trigger, 9,
             [fx_poly("gadget", [(12, 31), (16, 14), (32, 6), (48, 14), (52, 31)]), fx_poly("gadget", box(4, 30, 60, 42))],
             anims=[Anim("col", 4, 16, [{"press": 0.0}, {"press": 0.6, "light": 0.5}, {"press": 1.0, "light": 1.0},
                                        {"press": 0.3, "light": 0.8}], [1, 2, 2, 2, 3, 3, 0, 0], sound="trigger")],
             note="trigger; its Output names the ElemIndex it moves or shows/hides"))
    add(Elem("elem_plateforme_mobile.xml", "plateforme_mobile", (192, 32), T.draw_platform, 8,
             [fx_poly("platform", box(2, 3, 190, 23))], note="moving platform; PosX2/PosY2/Angle2 and MoveDelay"))
    # ground and walls
    for wdt in (1024, 512, 256):
        add(Elem("elem_sol_herbe_%d.xml" % wdt, "sol_herbe_%d" % wdt, (wdt, 96), T.draw_ground, 0,
                 [fx_poly("ground", box(0, 14, wdt, 96))], note="grass ground; walkable line 14 px under the top"))
    add(Elem("elem_pente_herbe.xml", "pente_herbe", (256, 128), T.draw_slope, 0,
             [fx_poly("ground", [(0, 110), (256, 14), (256, 128), (0, 128)])], note="grass slope rising to the right"))
    add(Elem("elem_mur_pierre.xml", "mur_pierre", (48, 320), T.draw_stone_wall, 0,
             [fx_poly("stone", box(1, 1, 47, 319))], note="stone wall"))
    add(Elem("elem_pilier_pierre.xml", "pilier_pierre", (64, 160), T.draw_stone_wall, 0,
             [fx_poly("stone", box(1, 1, 63, 159))], note="stone pillar"))
    add(Elem("elem_palissade.xml", "palissade", (48, 224), T.draw_fence_wall, 0,
             [fx_poly("wood", box(1, 2, 47, 222))], note="wooden palisade wall"))
    # decor (a level places these with Type 4: picture only; their shapes are sensors)
    for xml, name, size, draw, note in (
            ("elem_decor_pommier.xml", "decor_pommier", (300, 380), T.draw_apple_tree, "apple tree"),
            ("elem_decor_arbre_automne.xml", "decor_arbre_automne", (300, 380), T.draw_autumn_tree,
             "autumn tree"),
            ("elem_decor_buisson.xml", "decor_buisson", (160, 96), T.draw_bush, "bush"),
            ("elem_decor_herbes.xml", "decor_herbes", (96, 44), T.draw_grass_tuft, "grass tuft"),
            ("elem_decor_lanterne.xml", "decor_lanterne", (48, 112), T.draw_lantern, "lantern"),
            ("elem_decor_barriere.xml", "decor_barriere", (216, 76), T.draw_fence, "fence"),
            ("elem_decor_champignons.xml", "decor_champignons", (72, 56), T.draw_mushrooms, "mushrooms"),
            ("elem_decor_rocher.xml", "decor_rocher", (112, 64), T.draw_rock, "mossy rock"),
            ("elem_decor_panneau.xml", "decor_panneau", (84, 100), T.draw_signpost, "signpost")):
        w, h = size
        add(Elem(xml, name, size, draw, 4, [fx_poly("ground", box(2, 2, w - 2, h - 2), sensor=True)],
                 note="decor: " + note))
    return E


# ---------------------------------------------------------------- writers

def _num(v):
    if isinstance(v, float) and not v.is_integer():
        return ("%.3f" % v).rstrip("0")
    return "%d" % v


def element_xml(e):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Elem>",
             "  <Image>%s.png</Image>" % e.name,
             "  <Type>%d</Type>" % e.typ,
             "  <Fixed>%d</Fixed>" % (1 if e.fixed else 0)]
    if e.hit is not None:
        lines.append("  <UseHitPoints>1</UseHitPoints>")
        lines.append("  <HitPoints>%s</HitPoints>" % _num(e.hit))
    if e.armor is not None:
        lines.append("  <ArmorPoints>%s</ArmorPoints>" % _num(e.armor))
    if e.next_xml:
        lines.append("  <UseNextElem>1</UseNextElem>")
        lines.append("  <NextXML>%s</NextXML>" % e.next_xml)
    if e.destroyed_on_impact:
        lines.append("  <DestroyedOnImpact>1</DestroyedOnImpact>")
    if e.anims:
        lines.append("  <AnimList>")
        for a in e.anims:
            lines += ["    <Anim>",
                      "      <AnimType>%d</AnimType>" % a.atype,
                      "      <PlistName>%s.plist</PlistName>" % e.anim_name(a),
                      "      <Format>%s</Format>" % e.frame_fmt(a),
                      "      <FramesCount>%d</FramesCount>" % len(a.frame_map),
                      "      <Delay>%s</Delay>" % _num(a.fps),
                      "    </Anim>"]
        lines.append("  </AnimList>")
    if e.accessory:
        lines.append("  <AccessoryDatas>")
        for k, v in e.accessory.items():
            lines.append("    <%s>%s</%s>" % (k, _num(v), k))
        lines.append("  </AccessoryDatas>")
    lines.append("</Elem>")
    return "\n".join(lines) + "\n"


def render(e, pose, size=None, draw=None):
    w, h = size or e.size
    s, c = surface(w, h)
    p = dict(e.pose)
    p.update(pose)
    (draw or e.draw)(c, w, h, p)
    return s


def build(names):
    """Write every element; append the paths written (relative to assets/) to names."""
    assets = os.path.normpath(os.path.join(ELEM_XML_DIR, "..", "..", "..", ".."))

    def rel(p):
        return os.path.relpath(p, assets)

    cat = catalogue()
    seen = set()
    list_lines = []
    for e in cat:
        assert e.name not in seen, e.name
        seen.add(e.name)
        png = os.path.join(ELEM_GFX_DIR, e.name + ".png")
        save_png(render(e, {}), png)
        shp = os.path.join(ELEM_GFX_DIR, e.name + ".plist")
        write_text(shp, shape_plist([(e.name, e.anchor, to_body(e, e.fixtures))]))
        xml = os.path.join(ELEM_XML_DIR, e.xml)
        write_text(xml, element_xml(e))
        names += [rel(xml), rel(png), rel(shp)]
        for a in e.anims:
            drawings = [render(e, pose, a.size, a.draw) for pose in a.poses]
            pack_sheet(drawings, a.frame_map, e.frame_fmt(a), e.anim_name(a), ANIM_DIR)
            names += [rel(os.path.join(ANIM_DIR, e.anim_name(a) + ".png")),
                      rel(os.path.join(ANIM_DIR, e.anim_name(a) + ".plist"))]
        list_lines.append("%s %s" % (e.xml, e.note))
    lst = os.path.join(ELEM_XML_DIR, "all_elem_list.txt")
    write_text(lst, "\n".join(list_lines) + "\n")
    names.append(rel(lst))
    # chains must point at files that exist
    files = {e.xml for e in cat}
    for e in cat:
        if e.next_xml and e.next_xml not in files:
            raise SystemExit("element %s names a missing NextXML %s" % (e.xml, e.next_xml))
    return cat


def catalogue_doc(cat):
    """A page for level authors: every element file with its type, size and use."""
    out = ["# Element catalogue\n",
           "Made by assets-src/elements/build (do not edit by hand). Pictures are in",
           "assets/FromEditor/XANU_LIVE/GFX/Elements/, element files in XMLDatas/Elements/.",
           "Sizes are picture pixels; a level's PosX/PosY place the anchor point (here the picture",
           "centre unless said otherwise). Place decor with level Type 4. Links: a trigger's or a warp",
           "entry's Output is the ElemIndex of its target.\n",
           "| element file | type | fixed | size | hit/armor | animations | use |",
           "|---|---|---|---|---|---|---|"]
    for e in cat:
        anims = ", ".join("%s(%d)" % (a.suffix, a.atype) for a in e.anims) or "-"
        dmg = "-" if e.armor is None and e.hit is None else "%s/%s" % (_num(e.hit or 0), _num(e.armor or 0))
        if e.next_xml:
            dmg += " then " + e.next_xml
        anchor = "" if e.anchor == (0.5, 0.5) else " anchor (%.3g, %.3g)" % e.anchor
        out.append("| %s | %d | %s | %dx%d%s | %s | %s | %s |" % (e.xml, e.typ, "yes" if e.fixed else "no",
                                                             e.size[0], e.size[1], anchor, dmg, anims, e.note))
    out.append("")
    out.append("Materials (density, friction, restitution): " +
               "; ".join("%s %s" % (k, "/".join(_num(x) for x in v)) for k, v in MAT.items()) + ".")
    out.append("A thrown apple weighs about 0.6 kg: a throw of power 5 leaves at about 8.4 m/s (1180 px/s).")
    return "\n".join(out) + "\n"


def anim_sounds(cat):
    """(animation name, sound recipe) for every animation that has a sound."""
    return [(e.anim_name(a), a.sound) for e in cat for a in e.anims if a.sound]
