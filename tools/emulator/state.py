"""The files that are one PC."""

import shutil
from pathlib import Path

from tools.emulator.disk import FatDisk
from tools.emulator.variables import VariableStore

BUILD = Path(__file__).resolve().parents[2] / "build" / "firmware"
OVMF_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
OVMF_VARS = Path("/usr/share/OVMF/OVMF_VARS_4M.fd")
FLASH_SIZE = 16 << 20


class State:
    """Creates what is missing in `folder` and keeps what is there. Only a newer build replaces the flash."""

    def __init__(self, folder):
        self.folder = Path(folder).resolve()
        self.folder.mkdir(parents=True, exist_ok=True)
        self.flash = self.folder / "flash.img"
        self.log = self.folder / "debug.log"
        self.stick = FatDisk(self.folder / "usb.img")
        self.variables = VariableStore(self.folder / "vars.fd")

        if not self.variables.path.exists():
            shutil.copyfile(OVMF_VARS, self.variables.path)
        volume = BUILD / "brix.fv"
        if not self.flash.exists() or self.flash.stat().st_mtime < volume.stat().st_mtime:
            self.write_flash(volume.read_bytes())

    def write_flash(self, volume):
        self.flash.write_bytes(volume.ljust(FLASH_SIZE, b"\xff"))
