"""Power-on to the loader's start with a timeout of 0, against bare OVMF with the same devices.

The machine may be shared, and its load comes and goes: the two take turns, each round gives one ratio, and the figure
is the median of the rounds."""

import statistics
import tempfile
import time

from tests.support.aims import Aims
from tools.emulator import BUILD, FatDisk, Machine, State
from tools.emulator.disk import DEFAULT_LOADER

ROUNDS = 7
AIM = 1.1


def prepared_state(folder):
    state = State(folder)
    state.variables.set("Timeout", bytes(2))
    disk = FatDisk(state.folder / "disk.img", megabytes=8)
    disk.write(DEFAULT_LOADER, (BUILD / "tests/loader.efi").read_bytes())
    return state, disk


def seconds_to_loader(state, disk, launcher):
    start = time.monotonic()
    with Machine(state, disks=[disk.path], launcher=launcher) as machine:
        machine.wait_for_log("loader: started")
        return time.monotonic() - start


with tempfile.TemporaryDirectory() as bare_folder, tempfile.TemporaryDirectory() as our_folder:
    machines = {False: prepared_state(bare_folder), True: prepared_state(our_folder)}
    for launcher, (state, disk) in machines.items():
        seconds_to_loader(state, disk, launcher)  # The first run fills the variable store.
    rounds = []
    for number in range(ROUNDS):
        order = [False, True] if number % 2 == 0 else [True, False]
        times = {launcher: seconds_to_loader(*machines[launcher], launcher) for launcher in order}
        rounds.append((times[False], times[True]))

bare = statistics.median(bare for bare, _ in rounds)
ours = statistics.median(ours for _, ours in rounds)
ratio = statistics.median(ours / bare for bare, ours in rounds)
print(f"bare OVMF {bare:.2f} s, Brix Setup {ours:.2f} s (medians of {ROUNDS} rounds)")
aims = Aims()
aims.check(f"power-on to loader, timeout 0: {ratio:.2f} times bare OVMF", ratio, AIM)
aims.finish()
