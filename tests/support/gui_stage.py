"""A flash image in which tests/e2e/images/gui_stage_driver.cpp takes the place of the setup driver."""

import tomllib
from pathlib import Path

from tools import volume
from tools.emulator import BUILD


def stage_volume():
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    manifest["BrixSetup"]["image"] = "tests/gui_stage_driver.efi"
    return volume.build(manifest, lambda path: (Path(path) if path.startswith("resources/") else BUILD / path).read_bytes())
