"""Power-on to the loader's start with a timeout of 0, against bare OVMF with the same devices."""

import statistics
import tempfile
import time

from tools.emulator import BUILD, FatDisk, Machine, State
from tools.emulator.disk import DEFAULT_LOADER

RUNS = 5


def median_seconds(launcher):
    with tempfile.TemporaryDirectory() as folder:
        state = State(folder)
        state.variables.set("Timeout", bytes(2))
        disk = FatDisk(state.folder / "disk.img", megabytes=8)
        disk.write(DEFAULT_LOADER, (BUILD / "tests/loader.efi").read_bytes())
        times = []
        for _ in range(1 + RUNS):
            start = time.monotonic()
            with Machine(state, disks=[disk.path], launcher=launcher) as machine:
                machine.wait_for_log("loader: started")
                times.append(time.monotonic() - start)
        return statistics.median(times[1:])  # The first run fills the variable store.


bare, ours = median_seconds(launcher=False), median_seconds(launcher=True)
print(f"bare OVMF {bare:.2f} s, Brix Setup {ours:.2f} s: {ours / bare:.2f} times (aim: at most 1.1)")
