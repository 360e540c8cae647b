# -*- coding: utf-8 -*-
"""The levels of the game: the three tutorial levels and three worlds of ten.

World 1 (the orchard) brings in pests, obstacles, wood that breaks, tough pests and stone,
crates that crack in stages and snowballs; world 2 the throwers (fixed, then turned and tuned
by the player) and warps; world 3 switches, lifts carrying pests, hidden things switched on,
and levels wider and taller than the screen. Each level is a function returning a Level.
"""
from layout import Level, HUD, drag_for, throw_path

BG = {1: "bg_world_01.png", 2: "bg_world_02.png", 3: "bg_world_03.png"}
GROUND = 82   # walkable line of the standard ground


def owl_on_perch(L, x=60, perch_top=174):
    """The owl on its grass perch at the left of the level."""
    L.add("elem_sol_herbe_256.xml", x + 20, perch_top - 34, L.Z_GROUND - 1)
    return L.owl_at(x, perch_top)


def hut(L, x, floor, beam_gap=76, plank="elem_planche_bois.xml"):
    """Two standing beams and a plank roof; returns (left beam, right beam, roof)."""
    a = L.on("elem_poutre_bois.xml", x - beam_gap / 2.0, floor)
    b = L.on("elem_poutre_bois.xml", x + beam_gap / 2.0, floor)
    roof = L.on(plank, x, a.top)
    return a, b, roof


def stack(L, xml_list, x, floor):
    """Elements stacked on each other from the floor up; returns them bottom first."""
    out = []
    for xml in xml_list:
        p = L.on(xml, x, floor)
        floor = p.top
        out.append(p)
    return out


# decor of the grass, in turn: the orchard's and the blue hills' apple trees and bushes, the
# autumn woods' rust-leaved trees, rocks and mushrooms (as its backgrounds show them)
DECOR = {
    BG[1]: ["elem_decor_pommier.xml", "elem_decor_buisson.xml", "elem_decor_herbes.xml"],
    BG[2]: ["elem_decor_pommier.xml", "elem_decor_buisson.xml", "elem_decor_herbes.xml"],
    BG[3]: ["elem_decor_arbre_automne.xml", "elem_decor_rocher.xml", "elem_decor_champignons.xml"],
}


def trees(L, *xs, top=GROUND):
    kinds = DECOR[L.background]
    for i, x in enumerate(xs):
        L.decor(kinds[i % len(kinds)], x, top)


# ============================================================================================
# Tutorial. The owl stands where the tutorial's finger and dotted trace expect it: its apple
# waits at (481, 207) in the element layer, the finger points the throws towards (735, 350),
# (863, 455) and (560, 455), and each target stands on the path of the throw that the finger
# shows, so that a player who copies the finger hits it.
# ============================================================================================

TUTO_APPLE = (481.0, 207.0)          # element-layer position of the waiting apple
TUTO_OWL = (TUTO_APPLE[0] - 20 - HUD, TUTO_APPLE[1] + 30)   # level position of the owl


def tutorial_base(file, name, desc):
    L = Level(file, name, BG[1], apples=3, stars=(3, 3, 3), reference_time=60, description=desc)
    L.ground()
    perch_top = TUTO_OWL[1] - 64   # where the owl's body ends
    L.add("elem_sol_herbe_256.xml", TUTO_OWL[0], perch_top - 34, L.Z_GROUND - 1)
    L.owl_at(TUTO_OWL[0], perch_top)
    return L


def finger_throw(target):
    return drag_for(TUTO_APPLE, target)


def M00_01():
    L = tutorial_base("M00_01.xml", "M00_01",
                      ("Tutorial 1: a frog on a pillar, hit by the throw the finger shows.",
                       "Tutoriel 1 : une grenouille sur un pilier, touchée par le lancer que montre le doigt."))
    trees(L, 120, 700)
    pillar = L.on("elem_pilier_pierre.xml", 1000 - HUD, GROUND)
    L.on("elem_grenouille.xml", pillar.x, pillar)
    return L


def M00_03():
    L = tutorial_base("M00_03.xml", "M00_03",
                      ("Tutorial 2: a frog farther away on a high wall, reached with a full-power throw.",
                       "Tutoriel 2 : une grenouille plus loin sur un haut mur, atteinte à pleine puissance."))
    trees(L, 140, 760)
    wall_x = 1045 - HUD
    frog_bottom = 343
    L.add("elem_mur_pierre.xml", wall_x, frog_bottom - 159, L.Z_GROUND - 1)
    L.on("elem_grenouille.xml", wall_x, frog_bottom)
    return L


def M00_02():
    L = tutorial_base("M00_02.xml", "M00_02",
                      ("Tutorial 3: a bat high up, on the dotted path of a steep throw.",
                       "Tutoriel 3 : une chauve-souris en hauteur, sur la trajectoire en pointillés d'un lancer raide."))
    trees(L, 150, 820)
    L.hang("elem_chauvesouris.xml", 672 - HUD, 510)
    return L


# ============================================================================================
# World 1: the orchard
# ============================================================================================

def w1(n, name=None, **kw):
    f = "M01_%02d" % n
    L = Level(f + ".xml", name or f, BG[1], **kw)
    L.ground()
    owl_on_perch(L)
    return L


def M01_01():
    L = w1(1, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("Two frogs on the grass: one apple each.",
                        "Deux grenouilles dans l'herbe : une pomme pour chacune."))
    trees(L, 260, 640, 900)
    L.on("elem_grenouille.xml", 470, GROUND)
    L.on("elem_grenouille.xml", 780, GROUND)
    return L


def M01_02():
    L = w1(2, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("New pests: a caterpillar on a pillar and a bat in the air.",
                        "De nouveaux nuisibles : une chenille sur un pilier et une chauve-souris dans les airs."))
    trees(L, 330, 560, 960)
    p = L.on("elem_pilier_pierre.xml", 640, GROUND)
    L.on("elem_chenille.xml", 640, p)
    L.hang("elem_chauvesouris.xml", 780, 380)
    return L


def M01_03():
    L = w1(3, apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("Walls: lob the apple over the palisade, knock the slab off its pillars.",
                        "Les murs : lobe par-dessus la palissade, fais tomber la dalle de ses piliers."))
    L.help = ("Walls and stone slabs stop apples._RC_Throw high to get over them!",
              "Murs et dalles arrêtent les pommes._RC_Lance haut pour passer par-dessus !")
    trees(L, 300, 980)
    L.on("elem_palissade.xml", 470, GROUND - 20)
    L.on("elem_grenouille.xml", 620, GROUND)   # room behind the palisade for a lob to land
    a = L.on("elem_pilier_pierre.xml", 780, GROUND)
    L.on("elem_pilier_pierre.xml", 906, GROUND)
    slab = L.on("elem_dalle_pierre.xml", 843, a)
    L.on("elem_chenille.xml", 843, slab)
    return L


def M01_04():
    L = w1(4, apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("Wood breaks: two frogs sheltering in wooden huts.",
                        "Le bois casse : deux grenouilles à l'abri dans des cabanes de bois."))
    L.help = ("Wood breaks when it is hit hard._RC_Knock the huts down on the frogs!",
              "Le bois casse quand on le frappe fort._RC_Abats les cabanes sur les grenouilles !")
    trees(L, 330, 700)
    for x in (520, 820):
        hut(L, x, GROUND)
        L.on("elem_grenouille.xml", x, GROUND)
    return L


def M01_05():
    L = w1(5, apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("Tough ones: a wasp and a frog behind stone blocks.",
                        "Des coriaces : une guêpe et une grenouille derrière des blocs de pierre."))
    L.help = ("Wasps and stone are tough:_RC_only a strong, straight hit will do.",
              "Les guêpes et la pierre sont coriaces :_RC_il faut un coup franc et puissant.")
    trees(L, 280, 980)
    stack(L, ["elem_bloc_pierre_1.xml", "elem_bloc_pierre_1.xml"], 560, GROUND)
    L.on("elem_grenouille.xml", 640, GROUND)
    L.hang("elem_guepe.xml", 860, 300)
    L.on("elem_bloc_pierre_2.xml", 860, GROUND)
    return L


def M01_06():
    L = w1(6, apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("Crates in three stages: new, cracked and nearly broken, under two frogs.",
                        "Des caisses en trois états : neuves, fêlées et presque cassées, sous deux grenouilles."))
    L.help = ("Crates crack before they break:_RC_cracked ones give way sooner.",
              "Les caisses se fêlent avant de casser :_RC_fêlées, elles cèdent plus vite.")
    trees(L, 300, 990)
    t1 = stack(L, ["elem_caisse_bois_1.xml", "elem_caisse_bois_2.xml", "elem_caisse_bois_3.xml"], 560, GROUND)
    L.on("elem_grenouille.xml", 560, t1[-1])
    t2 = stack(L, ["elem_caisse_bois_3.xml", "elem_caisse_bois_2.xml"], 820, GROUND)
    L.on("elem_caisse_bois_1.xml", 880, GROUND)
    L.on("elem_grenouille.xml", 820, t2[-1])
    return L


def M01_07():
    L = w1(7, name="Help_Snowball", apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("A snowball: push it off its ledge to drop it on the bat; the caterpillar needs an apple.",
                        "Une boule de neige : pousse-la de son rebord sur la chauve-souris ; la chenille demande une pomme."))
    L.help = ("A snowball that falls knocks out_RC_the pest below: push it off its ledge!",
              "Une boule de neige qui tombe assomme_RC_le nuisible dessous : pousse-la !")
    trees(L, 300)
    # The snowball, pushed off its ledge, drops into the gap between the ledge and the
    # palisade, where the bat hangs: a soft push or a hard one (the palisade stops it) wins.
    # The caterpillar sleeps on a pillar behind the palisade, for a lob.
    ledge = L.add("elem_sol_herbe_256.xml", 560, 280 - 34, L.Z_GROUND)
    L.on("elem_boule_neige.xml", 650, ledge.top)
    L.on("elem_palissade.xml", 420, GROUND - 40)
    L.hang("elem_chauvesouris.xml", 738, 165)
    L.on("elem_palissade.xml", 814, GROUND)
    perch = L.on("elem_pilier_pierre.xml", 955, GROUND)
    L.on("elem_chenille.xml", 955, perch)
    return L


def M01_08():
    L = w1(8, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("A wooden tower on a stone base: a frog at the top and at the foot, a caterpillar between.",
                        "Une tour de bois sur un socle de pierre : une grenouille en haut et en bas, une chenille entre les deux."))
    trees(L, 300, 1000)
    base = L.on("elem_dalle_pierre.xml", 700, GROUND)
    a, b, roof = hut(L, 700, base.top, beam_gap=120)
    L.on("elem_grenouille.xml", 700, base.top)
    # the upper storey as wide as the lower: the caterpillar (82 px) stands in a 100 px gap
    # between its posts; in a narrower one it pushed them apart in the level's first second
    a2, b2, roof2 = hut(L, 700, roof.top, beam_gap=120)
    L.on("elem_chenille.xml", 700, roof.top)
    L.on("elem_grenouille.xml", 700, roof2.top)
    return L


def M01_09():
    L = w1(9, apples=5, stars=(5, 4, 3), reference_time=45,
           description=("Snowballs on a crate fort and on a pillar: two caterpillars and a bat.",
                        "Des boules de neige sur un fort de caisses et sur un pilier : deux chenilles et une chauve-souris."))
    trees(L, 320)
    st = stack(L, ["elem_caisse_bois_1.xml", "elem_caisse_bois_1.xml"], 520, GROUND)
    L.on("elem_boule_neige.xml", 520, st[-1])
    L.on("elem_chenille.xml", 620, GROUND)
    # the caterpillar (82 px long) sleeps in an 88 px gap between the pillars, under the edge
    # of the left one's snowball: pushed off, it drops into the gap (the right pillar stops it)
    p1 = L.on("elem_pilier_pierre.xml", 740, GROUND)
    L.on("elem_pilier_pierre.xml", 890, GROUND)
    L.on("elem_boule_neige.xml", 752, p1)
    L.on("elem_chenille.xml", 815, GROUND)
    L.hang("elem_chauvesouris.xml", 960, 380)
    return L


def M01_10():
    L = w1(10, apples=5, stars=(5, 4, 3), reference_time=45,
           description=("The orchard's last stand: a wooden hut with a crate on its roof, a snowball on a ledge, a wasp.",
                        "Le dernier bastion du verger : une cabane de bois coiffée d'une caisse, une boule de neige sur un rebord, une guêpe."))
    trees(L, 300)
    # Three throws for four pests, each with room for a finger's error: a flat one into the hut
    # brings roof, crate and both frogs down; one over the hut pushes the snowball off its
    # ledge onto the caterpillar (the pillar behind stops it); a hard one for the wasp.
    a, b, roof = hut(L, 380, GROUND)
    L.on("elem_grenouille.xml", 380, GROUND)
    crate = L.on("elem_caisse_bois_2.xml", 380, roof)
    L.on("elem_grenouille.xml", 380, crate)
    ledge = L.add("elem_sol_herbe_256.xml", 620, 320 - 34, L.Z_GROUND)
    L.on("elem_boule_neige.xml", 720, ledge.top)
    L.on("elem_chenille.xml", 800, GROUND)
    L.on("elem_pilier_pierre.xml", 884, GROUND)
    L.hang("elem_guepe.xml", 980, 360)
    return L


# ============================================================================================
# World 2: throwers and warps
# ============================================================================================

def w2(n, name=None, **kw):
    f = "M02_%02d" % n
    L = Level(f + ".xml", name or f, BG[2], **kw)
    L.ground()
    owl_on_perch(L)
    return L


def cave(L, x, roof_top=300, width=256, floor=None, inset=14):
    """A shelter open to the right only: a palisade on the left, a grass roof over it. Returns
    the roof; pests inside are out of the owl's reach, but not of a gadget on the right. The
    palisade's top is held in the roof; it stands on `floor` (a ledge under it) when given, and
    `inset` units inside the roof's left end so that none of its top shows beside the roof (a
    cave against a fort's wall, hidden by it, keeps 0)."""
    L.on("elem_palissade.xml", x + inset, roof_top - 48 + 30 - 220 if floor is None else floor)
    roof = L.add("elem_sol_herbe_%d.xml" % width, x + width / 2.0 - 10, roof_top - 34, L.Z_GROUND)
    return roof


def fort(L, x0, x1, roof_top=380):
    """Walls on both sides and a roof: nothing gets in from outside."""
    L.on("elem_mur_pierre.xml", x0, roof_top - 48 + 20 - 318)
    L.on("elem_mur_pierre.xml", x1, roof_top - 48 + 20 - 318)
    width = x1 - x0 + 60
    xml = "elem_sol_herbe_512.xml" if width > 300 else "elem_sol_herbe_256.xml"
    return L.add(xml, (x0 + x1) / 2.0, roof_top - 34, L.Z_GROUND)


def M02_01():
    L = w2(1, name="Help_Thrower", apples=3, stars=(3, 3, 2), reference_time=35, tutorial=1,
           description=("The thrower: lob the apple onto it and it throws it back into the shelter.",
                        "Le lanceur : lobe la pomme dessus et il la renvoie dans l'abri."))
    L.help = ("Hit a thrower and it throws_RC_your apple on, the way it points.",
              "Touche un lanceur et il relance_RC_ta pomme dans la direction où il pointe.")
    trees(L, 300)
    roof = cave(L, 480)
    L.on("elem_grenouille.xml", 580, GROUND)
    L.on("elem_chenille.xml", 640, roof)
    L.on("elem_lanceur_fixe.xml", 940, GROUND, angle=-80)
    return L


def M02_02():
    L = w2(2, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("Two shelters, two throwers: one on the grass, one up on a pillar.",
                        "Deux abris, deux lanceurs : l'un sur l'herbe, l'autre en haut d'un pilier."))
    low = cave(L, 400, roof_top=260)
    L.on("elem_grenouille.xml", 500, GROUND)
    high = cave(L, 560, roof_top=520, floor=low)
    L.hang("elem_chauvesouris.xml", 700, high.bottom - 40)
    L.on("elem_lanceur_fixe.xml", 760, GROUND, angle=-85)
    p = stack(L, ["elem_pilier_pierre.xml", "elem_pilier_pierre.xml"], 960, GROUND)[-1]
    L.on("elem_lanceur_fixe.xml", 960, p, angle=-95)
    return L


def M02_03():
    L = w2(3, name="Help_ThrowerAngle", apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("A thrower you turn: point it into the shelter before you throw.",
                        "Un lanceur que tu tournes : pointe-le vers l'abri avant de lancer."))
    L.help = ("This thrower turns: press it and drag_RC_to aim it before you throw.",
              "Ce lanceur se tourne : appuie dessus_RC_et fais glisser avant de lancer.")
    roof = cave(L, 480)
    L.on("elem_grenouille.xml", 580, GROUND)
    L.on("elem_chenille.xml", 660, GROUND)
    # far enough from the right edge that its angle dial shows whole
    L.on("elem_lanceur_angle.xml", 920, GROUND, angle=-30)
    return L


def M02_04():
    L = w2(4, apples=5, stars=(5, 4, 3), reference_time=45,
           description=("Turn the thrower towards the shelter; the wasp outside needs a firm hit.",
                        "Tourne le lanceur vers l'abri ; la guêpe dehors demande un coup ferme."))
    roof = cave(L, 380, roof_top=260)
    L.on("elem_grenouille.xml", 480, GROUND)
    L.on("elem_chenille.xml", 520, roof)
    L.on("elem_lanceur_angle.xml", 880, GROUND, angle=-45)
    L.hang("elem_guepe.xml", 960, 420)
    return L


def M02_05():
    L = w2(5, name="Help_ThrowerPower", apples=4, stars=(4, 3, 2), reference_time=35, tutorial=1,
           description=("A thrower whose power you set: deep into the shelter, or just inside.",
                        "Un lanceur dont tu règles la force : au fond de l'abri, ou juste à l'entrée."))
    L.help = ("Press this thrower and slide up or down_RC_to set how hard it throws.",
              "Appuie sur ce lanceur puis glisse_RC_en haut ou en bas pour régler sa force.")
    # the roof ends 66 px short of the thrower's cup, so that a lob over it drops in
    roof = cave(L, 400, roof_top=340, width=512)
    L.on("elem_grenouille.xml", 480, GROUND)
    L.on("elem_chenille.xml", 660, roof)
    L.on("elem_lanceur_force.xml", 968, GROUND, angle=-70)
    return L


def M02_06():
    L = w2(6, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("Ice in the shelter: tune the thrower to slide the frogs out.",
                        "De la glace dans l'abri : règle le lanceur pour faire glisser les grenouilles."))
    cave(L, 400, roof_top=360, width=512)
    st = stack(L, ["elem_glace_bloc_1.xml", "elem_glace_bloc_1.xml"], 520, GROUND)
    L.on("elem_grenouille.xml", 520, st[-1])
    L.on("elem_glace_barre.xml", 690, L.on("elem_glace_bloc_2.xml", 690, GROUND))
    # the near frog on its own block of ice, in the path of the thrower's throw: once it is out,
    # the next apple the thrower throws flies on to the far one
    L.on("elem_grenouille.xml", 840, L.on("elem_glace_bloc_1.xml", 840, GROUND))
    # a lob that clears the roof drops into the thrower, or off the wall behind it into it
    L.on("elem_lanceur_force.xml", 940, GROUND, angle=-70)
    wall = L.on("elem_mur_pierre.xml", 1001, GROUND - 20)
    L.on("elem_mur_pierre.xml", 1001, wall)
    return L


def M02_07():
    L = w2(7, name="Help_Warp", apples=3, stars=(3, 3, 2), reference_time=35, tutorial=1,
           description=("Warps: the apple goes in one and comes out of its twin, inside the fort.",
                        "Les passages : la pomme entre dans l'un et ressort de son jumeau, dans le fort."))
    L.help = ("An apple that enters a warp_RC_comes out of its twin!",
              "Une pomme qui entre dans un passage_RC_ressort par son jumeau !")
    exit_id = L.link()
    L.hang("elem_warp_entree.xml", 420, 320, output=exit_id)
    fort(L, 600, 960)
    L.hang("elem_warp_sortie.xml", 660, 150, index=exit_id, angle=95)
    L.on("elem_grenouille.xml", 800, GROUND)
    L.on("elem_chenille.xml", 900, GROUND)
    return L


def M02_08():
    L = w2(8, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("A warp drops the apple onto a thrower inside the fort: turn it towards the frog.",
                        "Un passage fait tomber la pomme sur un lanceur dans le fort : tourne-le vers la grenouille."))
    exit_id = L.link()
    L.hang("elem_warp_entree.xml", 360, 420, output=exit_id)
    roof = fort(L, 520, 980, roof_top=400)
    L.hang("elem_warp_sortie.xml", 580, 330, index=exit_id, angle=180)
    L.on("elem_lanceur_angle.xml", 580, GROUND, angle=45)
    L.on("elem_grenouille.xml", 800, GROUND)
    L.on("elem_chenille.xml", 780, roof)
    return L


def M02_09():
    L = w2(9, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("Two warps, two forts, and ice inside.",
                        "Deux passages, deux forts, et de la glace dedans."))
    a, b = L.link(), L.link()
    L.hang("elem_warp_entree.xml", 330, 260, output=a)
    L.hang("elem_warp_entree.xml", 420, 480, output=b)
    fort(L, 520, 720, roof_top=330)
    L.hang("elem_warp_sortie.xml", 570, 140, index=a, angle=70)
    st = stack(L, ["elem_glace_bloc_1.xml"], 660, GROUND)
    L.on("elem_grenouille.xml", 660, st[-1])
    fort(L, 780, 990, roof_top=480)
    L.hang("elem_warp_sortie.xml", 830, 200, index=b, angle=130)
    L.on("elem_chenille.xml", 930, GROUND)
    return L


def M02_10():
    L = w2(10, apples=5, stars=(5, 4, 3), reference_time=45,
           description=("Every gadget at once: a warp into the fort, a thrower to tune for the shelter.",
                        "Tous les gadgets à la fois : un passage vers le fort, un lanceur à régler pour l'abri."))
    exit_id = L.link()
    L.hang("elem_warp_entree.xml", 340, 420, output=exit_id)
    fort(L, 430, 620, roof_top=420)
    L.hang("elem_warp_sortie.xml", 480, 150, index=exit_id, angle=100)
    L.on("elem_grenouille.xml", 570, GROUND)
    cave(L, 660, roof_top=300, inset=0)
    L.on("elem_chenille.xml", 740, GROUND)
    L.on("elem_lanceur_force.xml", 968, GROUND, angle=-75)
    L.hang("elem_chauvesouris.xml", 880, 520)
    return L


# ============================================================================================
# World 3: switches, lifts, hidden things, big levels
# ============================================================================================

def w3(n, name=None, **kw):
    f = "M03_%02d" % n
    L = Level(f + ".xml", name or f, BG[3], **kw)
    L.ground(0, L.width)
    owl_on_perch(L)
    return L


def fort3(L, x0, x1, roof_top=380, left_index=-1, right_index=-1):
    """A closed fort whose side walls may be switched away (their ElemIndex given)."""
    L.on("elem_mur_pierre.xml", x0, roof_top - 48 + 20 - 318, index=left_index)
    L.on("elem_mur_pierre.xml", x1, roof_top - 48 + 20 - 318, index=right_index)
    width = x1 - x0 + 60
    xml = "elem_sol_herbe_512.xml" if width > 300 else "elem_sol_herbe_256.xml"
    return L.add(xml, (x0 + x1) / 2.0, roof_top - 34, L.Z_GROUND)


def M03_01():
    L = w3(1, name="Help_Trigger", apples=5, stars=(5, 4, 3), reference_time=45, tutorial=1,
           description=("A switch makes the front wall of the fort vanish.",
                        "Un interrupteur fait disparaître le mur de devant du fort."))
    L.help = ("Hit a switch to set something going._RC_This one makes the wall vanish!",
              "Touche un interrupteur pour l'actionner._RC_Celui-ci fait disparaître le mur !")
    wall = L.link()
    L.hang("elem_interrupteur.xml", 420, 440, output=wall)
    fort3(L, 620, 900, left_index=wall)
    L.on("elem_grenouille.xml", 710, GROUND)
    L.on("elem_chenille.xml", 820, GROUND)
    return L


def M03_02():
    L = w3(2, apples=5, stars=(5, 4, 3), reference_time=50,
           description=("A switch slides the lift out from under the roof, frog and all.",
                        "Un interrupteur fait sortir l'ascenseur de sous le toit, avec la grenouille."))
    lift = L.link()
    L.hang("elem_interrupteur.xml", 430, 420, output=lift)
    L.on("elem_palissade.xml", 586, GROUND)
    L.add("elem_sol_herbe_256.xml", 740, 290, L.Z_GROUND)
    # the lift carries the frog out and up, well clear of the roof's end, where a lob over the
    # roof drops onto it
    p = L.add("elem_plateforme_mobile.xml", 720, GROUND + 14, index=lift, x2=940, y2=GROUND + 134,
              move_delay=2)
    L.on("elem_grenouille.xml", 720, p)
    L.hang("elem_chauvesouris.xml", 920, 470)
    return L


def M03_03():
    L = w3(3, apples=4, stars=(4, 3, 2), reference_time=35,
           description=("A switch brings out a hidden thrower that reaches into the shelter.",
                        "Un interrupteur fait apparaître un lanceur caché qui atteint l'abri."))
    thr = L.link()
    L.hang("elem_interrupteur.xml", 400, 440, output=thr)
    L.on("elem_palissade.xml", 500, GROUND + 30 - 220 + 28)
    L.add("elem_sol_herbe_256.xml", 620, 300 - 34, L.Z_GROUND)
    L.on("elem_grenouille.xml", 600, GROUND)
    L.on("elem_chenille.xml", 620, 300)
    L.on("elem_lanceur_fixe.xml", 940, GROUND, index=thr, visible=False, angle=-80)
    return L


def M03_04():
    L = w3(4, apples=5, stars=(5, 5, 4), reference_time=55,
           description=("Two caterpillars ride down out of their hanging cage.",
                        "Deux chenilles descendent de leur cage suspendue."))
    lift = L.link()
    L.hang("elem_interrupteur.xml", 420, 420, output=lift)
    for x in (680, 900):
        L.add("elem_mur_pierre.xml", x, 300 + 159)
    L.add("elem_sol_herbe_256.xml", 790, 618 + 14, L.Z_GROUND)
    p = L.add("elem_plateforme_mobile.xml", 790, 330, index=lift, x2=790, y2=120, move_delay=2.5)
    L.on("elem_chenille.xml", 750, p)
    L.on("elem_chenille.xml", 835, p)
    L.on("elem_grenouille.xml", 560, GROUND)
    return L


def M03_05():
    L = w3(5, apples=4, stars=(4, 2, 1), reference_time=25,
           description=("The stone bridge vanishes when the switch is hit... and the frogs fall.",
                        "Le pont de pierre disparaît quand on touche l'interrupteur... et les grenouilles tombent."))
    bridge = L.link()
    L.hang("elem_interrupteur.xml", 420, 470, output=bridge)
    a = L.on("elem_pilier_pierre.xml", 690, GROUND + 140)
    L.on("elem_pilier_pierre.xml", 816, GROUND + 140)
    slab = L.on("elem_dalle_pierre.xml", 753, a, index=bridge)
    L.on("elem_grenouille.xml", 725, slab)
    L.on("elem_grenouille.xml", 785, slab)
    L.add("elem_sol_herbe_256.xml", 753, 530, L.Z_GROUND)
    L.on("elem_palissade.xml", 600, GROUND + 40)
    L.on("elem_palissade.xml", 906, GROUND + 40)
    return L


def M03_06():
    L = w3(6, apples=5, stars=(5, 4, 3), reference_time=45, height=1200,
           description=("A tall level: look up! A caterpillar on a ledge above the screen, a bat far up.",
                        "Un niveau tout en hauteur : regarde en l'air ! Une chenille sur un rebord là-haut, une chauve-souris tout en haut."))
    l1 = L.add("elem_sol_herbe_256.xml", 450, 690 - 34, L.Z_GROUND)
    L.on("elem_chenille.xml", 470, l1.top)
    l2 = L.add("elem_sol_herbe_256.xml", 820, 520 - 34, L.Z_GROUND)
    L.on("elem_grenouille.xml", 840, l2.top)
    L.on("elem_lanceur_force.xml", 640, GROUND)
    L.hang("elem_chauvesouris.xml", 640, 940)
    L.solver_throwers = [[(L.element_index(L.items[-2]), 0, 6)]]   # full power, straight up
    return L


def M03_07():
    L = w3(7, apples=5, stars=(5, 5, 4), reference_time=60,
           description=("Open the fort with one switch, call the lift with the other.",
                        "Ouvre le fort avec un interrupteur, appelle l'ascenseur avec l'autre."))
    lift, wall = L.link(), L.link()
    L.hang("elem_interrupteur.xml", 380, 300, output=wall)
    fort3(L, 560, 760, roof_top=360, left_index=wall)
    L.on("elem_grenouille.xml", 660, GROUND)
    L.hang("elem_interrupteur.xml", 500, 520, output=lift)
    L.add("elem_sol_herbe_256.xml", 900, 560 - 34, L.Z_GROUND)
    p = L.add("elem_plateforme_mobile.xml", 900, 400, index=lift, x2=900, y2=120, move_delay=2)
    L.on("elem_chenille.xml", 900, p)
    L.on("elem_mur_pierre.xml", 1000, GROUND - 40)
    return L


def M03_08():
    L = w3(8, apples=5, stars=(5, 5, 4), reference_time=55, width=1800,
           description=("A wide level: drag the view to see who waits far away, then call them over.",
                        "Un niveau tout en largeur : fais glisser la vue pour voir qui attend au loin, puis fais-les venir."))
    trees(L, 250, 620, 1250, 1500)
    lift = L.link()
    L.hang("elem_interrupteur.xml", 420, 420, output=lift)
    L.on("elem_grenouille.xml", 560, GROUND)
    L.on("elem_mur_pierre.xml", 1040, GROUND - 80)
    p = L.add("elem_plateforme_mobile.xml", 1500, 380, index=lift, x2=840, y2=380, move_delay=3)
    L.on("elem_chenille.xml", 1460, p)
    L.on("elem_grenouille.xml", 1545, p)
    return L


def M03_09():
    L = w3(9, apples=6, stars=(6, 6, 5), reference_time=65, width=1700, height=1100,
           description=("Wide and tall: a lift from far away, a ledge high above and a frog on the grass.",
                        "Large et haut : un ascenseur venu de loin, un rebord tout là-haut et une grenouille dans l'herbe."))
    trees(L, 700, 1200, 1550)
    lift = L.link()
    L.hang("elem_interrupteur.xml", 430, 420, output=lift)
    l1 = L.add("elem_sol_herbe_256.xml", 500, 620 - 34, L.Z_GROUND)
    L.on("elem_chenille.xml", 500, l1.top)
    L.on("elem_grenouille.xml", 720, GROUND)
    L.on("elem_mur_pierre.xml", 1040, GROUND - 80)
    p = L.add("elem_plateforme_mobile.xml", 1450, 380, index=lift, x2=880, y2=380, move_delay=3)
    L.on("elem_grenouille.xml", 1420, p)
    L.on("elem_chenille.xml", 1500, p)
    return L


def M03_10():
    L = w3(10, apples=5, stars=(5, 5, 4), reference_time=55, height=1100,
           description=("The final fort: switches, a lift, a warp and walls that vanish.",
                        "Le fort final : des interrupteurs, un ascenseur, un passage et des murs qui disparaissent."))
    lift, wall, out = L.link(), L.link(), L.link()
    L.hang("elem_interrupteur.xml", 380, 300, output=wall)
    fort3(L, 520, 700, roof_top=360, left_index=wall)
    L.on("elem_grenouille.xml", 610, GROUND)
    L.hang("elem_warp_entree.xml", 470, 560, output=out)
    fort3(L, 780, 990, roof_top=480)
    L.hang("elem_warp_sortie.xml", 830, 200, index=out, angle=130)
    L.on("elem_chenille.xml", 920, GROUND)
    L.hang("elem_interrupteur.xml", 860, 160, output=lift)
    p = L.add("elem_plateforme_mobile.xml", 880, 900, index=lift, x2=760, y2=500, move_delay=2.5)
    L.on("elem_grenouille.xml", 880, p)
    L.add("elem_sol_herbe_256.xml", 880, 1040, L.Z_GROUND)
    return L


TUTORIAL = [M00_01, M00_03, M00_02]
WORLDS = [
    [M01_01, M01_02, M01_03, M01_04, M01_05, M01_06, M01_07, M01_08, M01_09, M01_10],
    [M02_01, M02_02, M02_03, M02_04, M02_05, M02_06, M02_07, M02_08, M02_09, M02_10],
    [M03_01, M03_02, M03_03, M03_04, M03_05, M03_06, M03_07, M03_08, M03_09, M03_10],
]
