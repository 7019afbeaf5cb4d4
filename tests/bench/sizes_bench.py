"""What the build puts into the flash: the driver's image, and the firmware volume with it and the board's drivers."""

from tests.support.aims import Aims
from tools.emulator import BUILD

MIB = 1 << 20
AIMS = {"BrixSetup.efi": 2 * MIB, "brix.fv": 6 * MIB}

aims = Aims()
for name, aim in AIMS.items():
    size = (BUILD / name).stat().st_size
    aims.check(f"{name}: {size / MIB:.2f} MiB", size / MIB, aim // MIB)
aims.finish()
