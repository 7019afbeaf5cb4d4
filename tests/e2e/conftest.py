"""Fixtures for tests under QEMU. Each test has a PC of its own, so tests run side by side."""

import pytest

from tools.emulator import BUILD, FatDisk, Machine, State
from tools.emulator.disk import DEFAULT_LOADER


@pytest.fixture
def state(tmp_path):
    """A PC as it leaves the factory."""
    return State(tmp_path / "state")


@pytest.fixture
def power_on(state):
    """Starts the PC with Machine's options. The last screen of each run is left in the state folder."""
    machines = []

    def start(**options):
        machines.append(Machine(state, **options))
        return machines[-1]

    yield start
    for machine in machines:
        try:
            if machine.running:
                machine.screenshot(state.folder / "last-screen.png")
        except RuntimeError:
            pass  # A machine without a display has no screen to keep.
        finally:
            machine.power_off()


@pytest.fixture
def boot_disk(tmp_path):
    """Makes the image of a disk whose default loader is tests/e2e/images/loader.cpp."""

    def make(name="disk"):
        disk = FatDisk(tmp_path / f"{name}.img", megabytes=8)
        disk.write(DEFAULT_LOADER, (BUILD / "tests/loader.efi").read_bytes())
        return disk.path

    return make
