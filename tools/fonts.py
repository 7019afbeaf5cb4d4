"""Cuts a font down to the characters that the screens can show, as a font file or as a C++ array."""

import argparse
import hashlib
import io
import logging
from pathlib import Path
from warnings import warn

from fontTools import subset
from fontTools.ttLib import TTFont

from tools.output import write_if_changed
from tools.strings import LANGUAGES

LATIN = [(0x20, 0x7E), (0xA0, 0xFF)]
# The built-in font also draws the quotes, dashes and ellipsis of alphabetic text for a text font that has only
# full-width ones.
GENERAL_PUNCTUATION = [(0x2010, 0x205E)]
# Device names, file names and other drivers' forms are not known at build time, so the small scripts are kept whole.
SMALL_SCRIPTS = LATIN + [
    (0x0100, 0x017F),  # Latin Extended-A
    (0x0391, 0x03C9),  # Greek
    (0x0400, 0x045F),  # Cyrillic
    (0x2010, 0x203A),  # Punctuation
    (0x2100, 0x2122),  # Letterlike symbols
    (0x2190, 0x2199),  # Arrows
    (0x25A0, 0x25CF),  # Shapes
    (0x3000, 0x30FF),  # CJK punctuation and kana
]


def code_points(ranges, texts=()):
    wanted = {point for first, last in ranges for point in range(first, last + 1)}
    return sorted(wanted.union(*(map(ord, text) for text in texts)))


def cut(source, wanted):
    # The rasteriser hints for itself and does no shaping.
    options = subset.Options(hinting=False, layout_features=[], notdef_outline=True, name_IDs=["*"])
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "kern", "vhea", "vmtx"]
    font = TTFont(source, fontNumber=0, recalcTimestamp=False, recalcBBoxes=False, lazy=True)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    result = io.BytesIO()
    font.save(result)
    return result.getvalue()


def check_coverage(font, texts):
    drawable = TTFont(io.BytesIO(font)).getBestCmap()
    missing = {character for text in texts for character in text if character >= " " and ord(character) not in drawable}
    if missing:
        warn(f"the text font has no glyph for: {' '.join(sorted(missing))}")


def array_header(source, name, data):
    rows = "".join(",".join(map(str, data[start:start + 32])) + ",\n" for start in range(0, len(data), 32))
    return (f"// Generated from {source.name}. Do not edit.\n#pragma once\n\n#include <cstdint>\n\n"
            f"inline constexpr uint8_t {name}[] = {{\n{rows}}};\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("font", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("--texts", nargs="*", type=Path, default=[], help="files whose characters must be drawable")
    parser.add_argument("--array", help="write a header with the Latin characters and punctuation as an array of this name")
    arguments = parser.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)

    if arguments.array:
        font = cut(arguments.font, code_points(LATIN + GENERAL_PUNCTUATION))
        write_if_changed(arguments.output, array_header(arguments.font, arguments.array, font))
        return

    texts = [path.read_text(encoding="utf-8") for path in arguments.texts]
    if texts:
        texts += LANGUAGES.values()
    wanted = code_points(SMALL_SCRIPTS, texts)
    # Cutting takes seconds, and most changes to a text bring no new character.
    stamp = arguments.output.with_suffix(".characters")
    digest = hashlib.sha256(repr((arguments.font, wanted)).encode() + Path(__file__).read_bytes()).hexdigest()
    if not (arguments.output.exists() and stamp.exists() and stamp.read_text() == digest):
        font = cut(arguments.font, wanted)
        check_coverage(font, texts)
        write_if_changed(arguments.output, font)
        stamp.write_text(digest)


if __name__ == "__main__":
    main()
