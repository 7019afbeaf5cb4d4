"""The board's flash image with other pictures in it, and pictures to put there."""

import io
import tomllib
from pathlib import Path

from tools import volume
from tools.emulator import BUILD


def with_pictures(**pictures):
    """The board's volume in which each named file of board/volume.toml holds the bytes given for it."""
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    for name in pictures:
        manifest[name]["raw"] = name
    return volume.build(manifest, lambda path: pictures.get(path) or (BUILD / path).read_bytes())


def flat_jpeg(colour, size, subsampling=2):
    """A baseline JPEG of one colour, with Pillow's subsampling: 0 is 4:4:4, 2 is 4:2:0."""
    from PIL import Image

    file = io.BytesIO()
    Image.new("RGB", size, colour).save(file, "JPEG", quality=95, subsampling=subsampling)
    return file.getvalue()
