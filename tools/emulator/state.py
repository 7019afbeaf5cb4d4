"""The files that are one PC."""

import shutil
from pathlib import Path

from tools.emulator.disk import FatDisk
from tools.emulator.variables import VariableStore

BUILD = Path(__file__).resolve().parents[2] / "build" / "firmware"
OVMF_CODE = Path("/usr/share/OVMF/OVMF_CODE_4M.fd")
OVMF_VARS = Path("/usr/share/OVMF/OVMF_VARS_4M.fd")
FLASH_SIZE = 16 << 20
# The board's chip holds two copies of the firmware: the one that updates write, from the first byte, and a recovery
# copy in the upper half, which only the factory writes and which the launcher starts when the first is damaged.
RECOVERY_OFFSET = FLASH_SIZE // 2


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

    def write_flash(self, volume, recovery=None):
        """Programs the chip as the factory does: `volume` in both copies, or `recovery` in the recovery copy."""
        recovery = volume if recovery is None else recovery
        if max(len(volume), len(recovery)) > RECOVERY_OFFSET:
            raise ValueError("a volume does not fit half the flash")
        self.flash.write_bytes(volume.ljust(RECOVERY_OFFSET, b"\xff") + recovery.ljust(RECOVERY_OFFSET, b"\xff"))
