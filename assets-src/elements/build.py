"""Makes the element half of the art pack: element files, pictures, shapes and animation sheets
under FromEditor/XANU_LIVE, every sound of the game, and the English and French texts.

Usage: build.py [--write-names]
Then checks that every name listed in assets-src/names/elements.txt exists (a path under
assets/, or "key:NAME" for a text key that both locale files must define) and exits non-zero
when one is missing. --write-names first rewrites that list from what this build made.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from common import ASSETS, ROOT  # noqa: E402
import elements  # noqa: E402
import sounds  # noqa: E402
import texts  # noqa: E402
import validate  # noqa: E402

NAMES_FILE = os.path.join(ROOT, "assets-src", "names", "elements.txt")


def read_strings_keys(path):
    """The keys the game's strings reader would find in a locale file (same cutting rules)."""
    keys = set()
    try:
        data = open(path, "rb").read().decode("utf-8")
    except OSError:
        return keys
    for line in data.split("\n"):
        if "endOfFile" in line:
            break
        line = line.split("//", 1)[0]
        if "=" not in line:
            continue
        k = line.split("=", 1)[0]
        if '"' in k:
            k = k[k.index('"') + 1:k.rindex('"')]
        keys.add(k.replace("_RC_", "\r\n"))
    return keys


def check_names(path):
    missing = []
    locale_keys = [read_strings_keys(os.path.join(ASSETS, "locale", c, "localizable.strings")) for c in ("en", "fr")]
    with open(path, encoding="utf-8") as f:
        for line in f:
            name = line.strip()
            if not name:
                continue
            if name.startswith("key:"):
                k = name[4:]
                if not all(k in ks for ks in locale_keys):
                    missing.append(name)
            elif not os.path.isfile(os.path.join(ASSETS, name)):
                missing.append(name)
    return missing


def main(argv):
    names = []
    cat = elements.build(names)
    print("elements: %d element kinds" % len(cat), flush=True)
    with open(os.path.join(HERE, "CATALOGUE.md"), "w", encoding="utf-8") as f:
        f.write(elements.catalogue_doc(cat))
    bad = validate.validate()
    for b in bad:
        print("elements: UNUSABLE %s" % b, file=sys.stderr)
    if bad:
        return 1
    texts.build(ASSETS, names)
    print("elements: texts done", flush=True)
    sounds.build(ASSETS, elements.anim_sounds(cat), names)
    print("elements: sounds done", flush=True)
    if "--write-names" in argv:
        os.makedirs(os.path.dirname(NAMES_FILE), exist_ok=True)
        with open(NAMES_FILE, "w", encoding="utf-8") as f:
            f.write("\n".join(sorted(set(names), key=lambda n: (n.startswith("key:"), n))) + "\n")
    missing = check_names(NAMES_FILE)
    if missing:
        for m in missing:
            print("elements: MISSING %s" % m, file=sys.stderr)
        return 1
    print("elements: every listed name is there (%s)" % os.path.relpath(NAMES_FILE, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
