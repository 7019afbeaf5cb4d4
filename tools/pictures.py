"""Renders SVG pictures to PNG and packs them into one picture set, with a header of their ids.

The file fan.svg gives the constant kPictureFan. A number in front, as in 1837-fan-0.svg, pins the id.

A picture set is a 32-bit count, then the id, offset and size of each picture (32 bits each, sorted by id), then the
PNG files.
"""

import argparse
import hashlib
import re
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from warnings import warn

from tools.output import assign_numbers, constants_header, write_if_changed

FIRST_FREE_ID = 0x1000


def render(svg, cache):
    """The picture as PNG, at the width and height that it gives itself."""
    cached = cache / f"{svg.stem}-{hashlib.sha256(svg.read_bytes()).hexdigest()[:16]}.png"
    if not cached.exists():
        result = subprocess.run(["rsvg-convert", svg], capture_output=True)
        if result.returncode:
            sys.exit(f"{svg}: {result.stderr.decode()}")
        write_if_changed(cached, result.stdout)
    return cached.read_bytes()


def parse_name(svg):
    """The constant's name and the pinned id, or None."""
    pinned, words = re.fullmatch(r"(?:(\d+)-)?(.+)", svg.stem).groups()
    name = "kPicture" + "".join(word[:1].upper() + word[1:] for word in re.split(r"[-_]", words))
    return name, int(pinned) if pinned else None


def picture_set(pictures):
    """Packs {id: PNG}."""
    entry = struct.Struct("<III")
    offset = 4 + entry.size * len(pictures)
    index = []
    for number, png in sorted(pictures.items()):
        index.append(entry.pack(number, offset, len(png)))
        offset += len(png)
    return struct.pack("<I", len(pictures)) + b"".join(index) + b"".join(png for _, png in sorted(pictures.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path, help="the folder that gets pictures.h and pictures.bin")
    parser.add_argument("pictures", nargs="*", type=Path)
    arguments = parser.parse_args()

    sources = {}
    pinned = {}
    for svg in arguments.pictures:
        name, number = parse_name(svg)
        if name in sources:
            warn(f"{svg} and {sources[name]} are both called {name}")
        elif number is not None and number in pinned.values():
            warn(f"{svg} is pinned to an id that is taken")
        sources[name] = svg
        pinned[name] = number
    ids = assign_numbers(pinned, FIRST_FREE_ID)

    with ThreadPoolExecutor() as pool:
        rendered = pool.map(lambda svg: render(svg, arguments.output / "rendered"), sources.values())
    write_if_changed(arguments.output / "pictures.h", constants_header("resources/pictures", "uint16_t", ids.items()))
    write_if_changed(arguments.output / "pictures.bin", picture_set(dict(zip(ids.values(), rendered))))


if __name__ == "__main__":
    main()
