"""Shared colours of the La Noctelle art pack: a night owl in a moonlit orchard.

Imported by every picture generator under assets-src/ so the whole game keeps one palette.
Colours are "#rrggbb" strings; rgb()/rgba() turn them into 0..1 tuples for cairo.
"""

# Night sky, from deepest to lightest
NIGHT_DEEP = "#1b2140"
NIGHT = "#2b3566"
NIGHT_LIGHT = "#3e4a8a"
NIGHT_PURPLE = "#4b3a78"
NIGHT_HAZE = "#6a6fb0"

# Moon and stars
MOON = "#f6f0c8"
MOON_GLOW = "#fffbe6"
STAR = "#fff8d8"

# Orchard
APPLE = "#d8322f"
APPLE_DARK = "#9c1f22"
APPLE_LIGHT = "#f0625a"
ORANGE = "#f08a2c"
LEAF = "#5aa845"
LEAF_DARK = "#3a7430"
LEAF_LIGHT = "#8fd06a"
GRASS = "#2f5a34"
GRASS_DARK = "#1f3d26"
WOOD = "#a8703a"
WOOD_DARK = "#6e4524"
WOOD_LIGHT = "#cf9a5c"
STONE = "#8a8fa6"
STONE_DARK = "#5d6178"
STONE_LIGHT = "#b9bdd0"
ICE = "#bfe6f5"
ICE_DARK = "#7fb7d6"
SNOW = "#f4f8ff"

# Accents and UI
GOLD = "#f5b931"
GOLD_DARK = "#c4861a"
GOLD_LIGHT = "#ffe08a"
TEXT = "#fff4d6"          # cream text
OUTLINE = "#141830"
SHADOW = "#0b0e20"
LOCK_GREY = "#6b6f86"
LOCK_GREY_DARK = "#44475a"
GREEN_OK = "#4fbf5a"
RED_BAD = "#d8322f"

# Owl
OWL_BODY = "#8a5a3c"
OWL_BODY_DARK = "#5e3b27"
OWL_BELLY = "#e8c99a"
OWL_EYE = "#fff4d6"
OWL_IRIS = "#f5b931"
OWL_BEAK = "#f08a2c"

# Frog, bat and friends (nuisances)
FROG = "#6cc24a"
FROG_DARK = "#3f8a2c"
BAT = "#5b4a7a"
BAT_DARK = "#3a2e52"


def rgb(hex_colour):
    """'#rrggbb' -> (r, g, b) floats in 0..1."""
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgba(hex_colour, alpha=1.0):
    """'#rrggbb' plus alpha -> (r, g, b, a) floats in 0..1."""
    return rgb(hex_colour) + (alpha,)


def mix(a, b, t):
    """Blend two '#rrggbb' colours: t=0 gives a, t=1 gives b. Returns '#rrggbb'."""
    ca, cb = rgb(a), rgb(b)
    c = [ca[i] + (cb[i] - ca[i]) * t for i in range(3)]
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v * 255))) for v in c)
