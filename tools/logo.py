"""Renders the board's power-on logo from SVG to an uncompressed 24-bit BMP, the form that every firmware reads."""

import argparse
import io
import subprocess
import sys

from PIL import Image

from tools.output import write_if_changed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("svg")
    parser.add_argument("output")
    arguments = parser.parse_args()
    result = subprocess.run(["rsvg-convert", arguments.svg], capture_output=True)
    if result.returncode:
        sys.exit(f"{arguments.svg}: {result.stderr.decode()}")
    picture = Image.open(io.BytesIO(result.stdout)).convert("RGBA")
    # The screen behind the logo is black.
    opaque = Image.alpha_composite(Image.new("RGBA", picture.size, "black"), picture).convert("RGB")
    bmp = io.BytesIO()
    opaque.save(bmp, "BMP")
    write_if_changed(arguments.output, bmp.getvalue())


if __name__ == "__main__":
    main()
