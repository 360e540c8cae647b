# -*- coding: utf-8 -*-
"""The game's texts in English and French, written to locale/<code>/localizable.strings.

File form the game reads: one  "key" = "value";  pair per line, "//" starts a comment, the
first definition of a key wins, "_RC_" inside a text is a line break. Texts may not hold "="
or "//" (the reader would cut them there), which is why the web address has no scheme: the
hosts open an address without one as https.
"""
import os

# (key, English, French). "%i" / "%s" are filled by the screen that shows the text.
TEXTS = [
    # loading screen
    ("loadingTxt", "Loading...", "Chargement..."),
    # main menu exit screen
    ("menuExitTitle", "Leaving already?", "Tu pars déjà ?"),
    ("menuExitText", "Do you really want_RC_to quit the game?", "Veux-tu vraiment_RC_quitter le jeu ?"),
    ("menuExitYes", "Yes", "Oui"),
    ("menuExitNo", "No", "Non"),
    # world selector
    ("wsTitle", "Choose a world", "Choisis un monde"),
    ("wsScore", "Total score", "Score total"),
    ("wsWorld1Title", "The Orchard", "Le Verger"),
    ("wsWorld2Title", "The Blue Hills", "Les Collines bleues"),
    ("wsWorld3Title", "The Autumn Woods", "Les Bois d’automne"),
    ("WorldName1", "The Orchard", "Le Verger"),
    ("WorldName2", "The Blue Hills", "Les Collines bleues"),
    ("WorldName3", "The Autumn Woods", "Les Bois d’automne"),
    # level selector
    ("lsLevelLocked", "Win the previous level first!", "Gagne d'abord le niveau précédent !"),
    ("lsLevelGetMedal1", "Bronze: at least 1 star on every level", "Bronze : au moins 1 étoile à chaque niveau"),
    ("lsLevelGetMedal2", "Silver: at least 2 stars on every level", "Argent : au moins 2 étoiles à chaque niveau"),
    ("lsLevelGetMedal3", "Gold: 3 stars on every level", "Or : 3 étoiles à chaque niveau"),
    ("lsLevelGotMedal1", "Bronze medal won!", "Médaille de bronze gagnée !"),
    ("lsLevelGotMedal2", "Silver medal won!", "Médaille d'argent gagnée !"),
    ("lsLevelGotMedal3", "Gold medal won! Well done!", "Médaille d'or gagnée ! Chapeau !"),
    ("lsLevelNeverPlayed", "Never played", "Jamais joué"),
    ("lsLevelFailed", "Not won yet", "Pas encore gagné"),
    ("lsLevelDone", "Won with %i apples", "Gagné avec %i pommes"),
    # pause overlay
    ("pauseOvTitle", "Pause", "Pause"),
    ("pauseOvLevelTuto", "Tutorial", "Tutoriel"),
    ("levelIndexFormat", "Level %i-%i", "Niveau %i-%i"),
    # tutorial
    ("tuto1StepOnlyPlayer", "This is Noctelle, our little owl._RC_At night, she watches over the orchard.",
     "Voici Noctelle, notre petite chouette._RC_La nuit, elle veille sur le verger."),
    ("tuto1StepShowNuisance", "Oh no, pests are raiding the orchard!_RC_Tap to see how to chase them away.",
     "Oh non ! Des nuisibles dans le verger !_RC_Touche l'écran pour voir comment faire."),
    ("tuto1StepTouchOwl", "Put your finger on the apple_RC_next to Noctelle and keep it there.",
     "Pose ton doigt sur la pomme_RC_à côté de Noctelle et garde-le appuyé."),
    ("tuto1StepMoveFinger", "Slide your finger to aim:_RC_slide farther to throw harder.",
     "Fais glisser ton doigt pour viser :_RC_plus tu vas loin, plus tu lances fort."),
    ("tuto1StepShootApple", "Now lift your finger to throw the apple!", "Lève le doigt pour lancer la pomme !"),
    ("tuto1StepFirstKill", "Got it! One pest less in the orchard._RC_Tap to carry on.",
     "Touché ! Un nuisible de moins._RC_Touche l'écran pour continuer."),
    ("tuto2StepKillNuisance", "This one is farther away:_RC_throw higher to reach it!",
     "Celui-ci est plus loin :_RC_lance plus haut pour l'atteindre !"),
    ("tuto3StepKillNuisance", "A bat is hiding up there._RC_Follow the dotted path!",
     "Une chauve-souris se cache là-haut._RC_Suis la trajectoire en pointillés !"),
    ("tuto3StepWellPlayed", "Well played! Now it's up to you_RC_to save the whole orchard.",
     "Bien joué ! À toi maintenant_RC_de sauver tout le verger."),
    # results
    ("endGameWinSubtitle", "Great!", "Bravo !"),
    ("endGameLoseSubtitle", "Oops!", "Raté !"),
    ("endGameLoseDesc", "Some pests are left._RC_Try again!", "Il reste des nuisibles._RC_Essaie encore !"),
    ("endGameScore", "Score", "Score"),
    ("endGameScoreFormat", "%i", "%i"),
    ("endGameLevelUnlocked", "Level %i unlocked!", "Niveau %i débloqué !"),
    ("endGameProjectileUsedCount", "Used %i ", "Lancées %i "),
    ("endGameRemainingProjectileCount", "Left %i", "Restantes %i"),
    ("levelsBT", "Levels", "Niveaux"),
    ("restartBT", "Replay", "Rejouer"),
    ("nextBT", "Next", "Suivant"),
    ("skipBT", "Skip", "Passer"),
    ("skipDesc", "Skip this level?_RC_Skips left: %i", "Passer ce niveau ?_RC_Jokers restants : %i"),
    # options (credits) and friends screens
    ("creditsText1", "Made with love by the La Noctelle team", "Créé avec amour par l'équipe de La Noctelle"),
    ("creditsText2", "Thank you for playing!", "Merci d'avoir joué !"),
    ("creditsText3", "Game design, code, pictures and sounds_RC_The La Noctelle team",
     "Conception, programmation, images et sons_RC_L'équipe de La Noctelle"),
    ("creditsText4", "Physics: Box2D by Erin Catto", "Physique : Box2D d'Erin Catto"),
    ("creditsText5", "Font: Comfortaa by Johan Aakerlund_RC_SIL Open Font License",
     "Police : Comfortaa de Johan Aakerlund_RC_Licence SIL Open Font"),
    ("creditsText6", "See you soon in the orchard!", "À bientôt au verger !"),
    ("appVersion", "Version %s", "Version %s"),
    ("friendsTitle", "Friends of Noctelle", "Les amis de Noctelle"),
    ("friendsWebURL", "www.lanoctelle.fr/en/friends", "www.lanoctelle.fr/amis"),
    # no e-mail account message
    ("ShareSceneNoMailTitle", "No e-mail account", "Aucun compte e-mail"),
    ("ShareSceneNoMailText", "Please set up an e-mail account_RC_on this device first.",
     "Configure d'abord un compte e-mail_RC_sur cet appareil."),
    ("ShareSceneNoMailOK", "OK", "OK"),
    # designers' browsers
    ("debugElemTitle", "Elements", "Éléments"),
    ("debugElemDefaultAnim", "Still picture", "Image fixe"),
]

HEADER = {
    "en": "// La Noctelle - English texts.\n// One pair a line; _RC_ is a line break; no equals sign or double slash inside a text.\n",
    "fr": "// La Noctelle - textes en français.\n// Une paire par ligne ; _RC_ est un saut de ligne ; ni signe égal ni double barre oblique dans un texte.\n",
}

FOOTER = ("\n// Level help panels (tuto_<level name>) and level descriptions (<level file>_desc)\n"
          "// belong to the levels and are added below by the level pack.\n")


def check(text):
    for bad in ("=", "//", "\n", "\r", '"'):
        if bad in text:
            raise SystemExit("text %r holds %r, which the strings reader cannot keep" % (text, bad))


def build(assets, names):
    keys = set()
    for k, en, fr in TEXTS:
        if k in keys:
            raise SystemExit("text key %s defined twice" % k)
        keys.add(k)
        for t in (k, en, fr):
            check(t)
        if en.count("%") != fr.count("%"):
            raise SystemExit("text %s: the two languages take different arguments" % k)
    for code, col in (("en", 1), ("fr", 2)):
        lines = [HEADER[code]]
        for row in TEXTS:
            lines.append('"%s" = "%s";\n' % (row[0], row[col]))
        lines.append(FOOTER)
        path = os.path.join(assets, "locale", code, "localizable.strings")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = "".join(lines).encode("utf-8")
        if not (os.path.exists(path) and open(path, "rb").read() == data):
            with open(path, "wb") as f:
                f.write(data)
        names.append(os.path.relpath(path, assets))
    names += ["key:" + k for k, _, _ in TEXTS]
