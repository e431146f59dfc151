#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Makes the tests' own fonts from the DejaVu Sans Mono faces of Debian's fonts-dejavu-core:
# Latin, Cyrillic and the no-break space only, no hinting, renamed (the licence asks a changed
# font for a name of its own). Needs fontTools (Debian: python3-fonttools). The made files are
# kept in the repository; run this only to make them again.
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu")
HERE = Path(__file__).resolve().parent
FAMILY = "Zelmar Test Mono"
FACES = [("DejaVuSansMono.ttf", "Regular"), ("DejaVuSansMono-Bold.ttf", "Bold")]
CHARACTERS = (
    list(range(0x20, 0x7F))
    + [0xA0, 0xAB, 0xBB]
    + list(range(0x400, 0x460))
    + [0x2116]
)

for source, style in FACES:
    font = TTFont(SOURCE / source)
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=CHARACTERS)
    subsetter.subset(font)

    postscript = FAMILY.replace(" ", "") + ("" if style == "Regular" else "-" + style)
    full = FAMILY if style == "Regular" else f"{FAMILY} {style}"
    renamed = {
        1: FAMILY,
        2: style,
        3: f"{full}; test font",
        4: full,
        6: postscript,
    }
    names = font["name"]
    for record in list(names.names):
        where = (record.platformID, record.platEncID, record.langID)
        if record.nameID == 0:
            notice = record.toUnicode() + " Subset and renamed from DejaVu Sans Mono."
            names.setName(notice, 0, *where)
        elif record.nameID in renamed:
            names.setName(renamed[record.nameID], record.nameID, *where)
    font.save(HERE / f"{postscript}.ttf")
    print(HERE / f"{postscript}.ttf")
