# -*- coding: utf-8 -*-
"""A small vocabulary for laying out a level: grounds, things standing on things, links between
triggers, warps and their targets, and the file that the game reads.

Coordinates are level pixels as the level file holds them (x = 0 is the left edge of the play
area; the game adds the 112-pixel HUD strip itself), y up from the bottom.
"""
import math
from xml.sax.saxutils import escape

from catalogue import element, decor_size, apple_mass, resting_gap, POLYGON_SKIN

HUD = 112.0
GRAVITY = -8.0
FPS = 60.0
# The owl's apple waits at this offset from the owl's placement point.
APPLE_OFFSET = (20.0, -30.0)


def _num(v):
    """Numbers as a level editor writes them: integers plain, others with up to 3 decimals."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ("%.3f" % v).rstrip("0").rstrip(".")


class Placed:
    """One "Elem" of a level."""

    def __init__(self, level, xml, x, y, z, decor=False, angle=0.0, visible=True, index=-1,
                 output=-1, x2=None, y2=None, angle2=None, move_delay=0.0, movable=False):
        self.level, self.xml, self.x, self.y, self.z = level, xml, x, y, z
        self.decor, self.angle, self.visible = decor, angle, visible
        self.index, self.output = index, output
        self.x2, self.y2, self.angle2, self.move_delay = x2, y2, angle2, move_delay
        self.movable = movable
        self.e = None if decor else element(xml)

    # body extent in level pixels (unrotated)
    @property
    def top(self):
        return self.y + self.e.top

    @property
    def bottom(self):
        return self.y + self.e.bottom

    @property
    def left(self):
        return self.x + self.e.left

    @property
    def right(self):
        return self.x + self.e.right

    def xml_text(self):
        f = ["<ElemXML>%s</ElemXML>" % escape(self.xml),
             "<Type>%d</Type>" % (4 if self.decor else self.e.type),
             "<PosX>%s</PosX>" % _num(self.x), "<PosY>%s</PosY>" % _num(self.y),
             "<PosZ>%d</PosZ>" % self.z]
        if self.angle:
            f.append("<Angle>%s</Angle>" % _num(self.angle))
        if self.x2 is not None:
            f.append("<PosX2>%s</PosX2>" % _num(self.x2))
            f.append("<PosY2>%s</PosY2>" % _num(self.y2))
        if self.angle2 is not None:
            f.append("<Angle2>%s</Angle2>" % _num(self.angle2))
        if self.move_delay:
            f.append("<MoveDelay>%s</MoveDelay>" % _num(self.move_delay))
        if self.movable:
            f.append("<Movable>1</Movable>")
        if not self.visible:
            f.append("<Visible>0</Visible>")
        if self.index != -1:
            f.append("<ElemIndex>%d</ElemIndex>" % self.index)
        if self.output != -1:
            f.append("<Output>%d</Output>" % self.output)
        return "      <Elem>" + "".join(f) + "</Elem>\n"


class Level:
    """One level being laid out. Game elements are numbered in creation order (decor is not
    an element), which is the index the lab's --thrower option and the play report use."""

    Z_DECOR, Z_GROUND, Z_THING, Z_CREATURE, Z_OWL = 0, 2, 3, 4, 5

    def __init__(self, file, name, background, width=1024, height=640, apples=3, stars=(3, 2, 1),
                 reference_time=60, tutorial=0, right=True, description=("", "")):
        self.file, self.name, self.background = file, name, background
        self.width, self.height = width, height
        self.apples, self.stars = apples, stars
        self.reference_time, self.tutorial, self.right = reference_time, tutorial, right
        self.description = description
        self.help = None   # (english, french) help panel text, key "tuto_" + name
        self.items = []
        self.owl = None
        self._links = 0

    # ---- placing ----------------------------------------------------------------------------
    # Palisades and stone walls are set into the ground and into the roofs they hold up: drawn
    # behind the grass, their foot and their top do not show through it.
    POSTS = ("elem_palissade.xml", "elem_mur_pierre.xml")

    def add(self, xml, x, y, z=None, **kw):
        e = element(xml)
        if z is None:
            thing = self.Z_GROUND - 1 if xml in self.POSTS else self.Z_THING
            z = {1: self.Z_OWL, 3: self.Z_CREATURE}.get(e.type, thing)
        p = Placed(self, xml, x, y, z, **kw)
        self.items.append(p)
        if e.type == 1:
            self.owl = p
        return p

    def on(self, xml, x, surface, z=None, **kw):
        """Stands an element with the lowest point of its body (turned by its angle, degrees
        clockwise as the file has it) on `surface` (a y, or a Placed; a y is the top of a
        ground). A loose element is put where it comes to rest, so that nothing settles or
        pops up when the level starts: the physics keeps touching bodies a little apart."""
        lower_skin = POLYGON_SKIN
        if isinstance(surface, Placed):
            lower_skin = surface.e.skin_top
            surface = surface.top
        e = element(xml)
        a = -math.radians(kw.get("angle", 0.0))
        lowest = min(px * math.sin(a) + py * math.cos(a) for px in (e.left, e.right) for py in (e.bottom, e.top))
        gap = 0.0 if e.fixed else resting_gap(lower_skin, e.skin_bottom)
        return self.add(xml, x, surface - lowest + gap, z, **kw)

    def hang(self, xml, x, y, **kw):
        """A fixed element (bat, wasp, gadget) placed by its centre."""
        return self.add(xml, x, y, **kw)

    def decor(self, xml, x, ground_top, sink=10, z=None):
        """A decor picture standing in the grass: its picture bottom `sink` pixels under the
        ground's walkable line, drawn behind the ground."""
        w, h = decor_size(xml)
        p = Placed(self, xml, x, ground_top - sink + h / 2.0, self.Z_DECOR if z is None else z, decor=True)
        self.items.append(p)
        return p

    def ground(self, x0=0, x1=None, top=82, z=None):
        """Grass ground pieces covering [x0, x1] with their walkable line at `top`."""
        x1 = self.width if x1 is None else x1
        pieces = []
        x = x0
        while x < x1 - 1:
            left = x1 - x
            xml = ("elem_sol_herbe_1024.xml" if left > 768 else
                   "elem_sol_herbe_512.xml" if left > 384 else "elem_sol_herbe_256.xml")
            e = element(xml)
            pieces.append(self.add(xml, x - e.left, top - e.top, self.Z_GROUND if z is None else z))
            x += e.width
        return top

    def link(self):
        """A fresh ElemIndex for a trigger's or warp's target."""
        self._links += 1
        return self._links

    def owl_at(self, x, surface):
        return self.on("elem_noctelle.xml", x, surface)

    def apple_start(self):
        """Where the waiting apple sits, in level pixels."""
        dx = APPLE_OFFSET[0] if self.right else -50.0
        return self.owl.x + dx, self.owl.y + APPLE_OFFSET[1]

    def element_index(self, placed):
        """Index of a placed game element in the level's element array."""
        return [p for p in self.items if not p.decor].index(placed)

    # ---- writing ----------------------------------------------------------------------------
    def xml_text(self, version):
        s1, s2, s3 = self.stars
        head = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "<Level>\n",
                "  <Version>%d</Version>\n" % version,
                "  <Name>%s</Name>\n" % escape(self.name),
                "  <Width>%s</Width>\n" % _num(self.width),
                "  <Height>%s</Height>\n" % _num(self.height),
                "  <Background>%s</Background>\n" % escape(self.background),
                "  <GravityX>0</GravityX>\n",
                "  <GravityY>%s</GravityY>\n" % _num(GRAVITY),
                "  <ProjectileCount>%d</ProjectileCount>\n" % self.apples,
                "  <Projectile1Star>%d</Projectile1Star>\n" % s1,
                "  <Projectile2Star>%d</Projectile2Star>\n" % s2,
                "  <Projectile3Star>%d</Projectile3Star>\n" % s3,
                "  <ProjectileRight>%d</ProjectileRight>\n" % (1 if self.right else 0),
                "  <ReferenceTime>%s</ReferenceTime>\n" % _num(self.reference_time),
                "  <Tutorial>%d</Tutorial>\n" % self.tutorial,
                "  <ElemList>\n"]
        body = [p.xml_text() for p in self.items]
        return "".join(head + body + ["  </ElemList>\n", "</Level>\n"])


# ---- ballistics, to put things where a throw goes ---------------------------------------------

def throw_path(start, angle_deg, power, seconds=3.0):
    """Points (level pixels) of an apple thrown from `start` with an impulse `power` at
    `angle_deg` (counter-clockwise from the right), stepped like the physics world: velocity
    first, then position, 60 steps a second."""
    v = power / apple_mass() * 140.0
    vx, vy = v * math.cos(math.radians(angle_deg)), v * math.sin(math.radians(angle_deg))
    x, y = start
    g = GRAVITY * 140.0
    dt = 1.0 / FPS
    pts = []
    for _ in range(int(seconds * FPS)):
        vy += g * dt
        x += vx * dt
        y += vy * dt
        pts.append((x, y))
    return pts


def point_at_x(start, angle_deg, power, x):
    for px, py in throw_path(start, angle_deg, power):
        if px >= x:
            return px, py
    return None


def drag_for(start_node, target_node):
    """Angle and power of a drag from the apple towards a point (both in the element layer)."""
    dx, dy = target_node[0] - start_node[0], target_node[1] - start_node[1]
    d = min(math.hypot(dx, dy), 346.0)
    return math.degrees(math.atan2(dy, dx)), (d - 66.0) / 70.0 + 1.0
