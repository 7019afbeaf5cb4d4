"""Disk images that hold one FAT file system and no partition table."""

import re
import subprocess
from pathlib import Path, PurePosixPath

DEFAULT_LOADER = "EFI/BOOT/BOOTX64.EFI"


class FatDisk:
    """Creates the image when it is missing. Paths on it use forward slashes."""

    def __init__(self, path, megabytes=64, label="BRIX"):
        self.path = Path(path)
        if not self.path.exists():
            with open(self.path, "wb") as image:
                image.truncate(megabytes << 20)
            self._run("mformat", "-v", label, "::")

    def _run(self, tool, *arguments, data=b"", check=True):
        return subprocess.run([tool, "-i", self.path, *arguments], input=data, capture_output=True, check=check).stdout

    def make_folder(self, name):
        name = PurePosixPath(name)
        for folder in [*reversed(name.parents), name][1:]:
            self._run("mmd", "-D", "s", f"::{folder}", check=False)  # It may be there already.

    def write(self, name, data):
        self.make_folder(PurePosixPath(name).parent)
        self._run("mcopy", "-o", "-", f"::{name}", data=data)

    def fill(self, name="FILLER.BIN"):
        """Writes a file that takes all the space that is left."""
        listing = self._run("mdir", "::").decode()
        free = int(re.search(r"(\d[\d ]*) bytes free", listing).group(1).replace(" ", ""))
        self.write(name, bytes(free))

    def read(self, name):
        return self._run("mcopy", f"::{name}", "-")

    def files(self):
        """Every path on the disk; those of folders end with a slash."""
        listing = self._run("mdir", "-/", "-b", "::", check=False).decode()
        return sorted(line.removeprefix("::/") for line in listing.splitlines())
