"""Debian's Linux kernel, started as an operating system's loader through a boot option of its own, finds the boot
graphics table with our logo and the command line of the option that was booted."""

import glob
import struct

import pytest

from tools.emulator import FatDisk
from tools.emulator.disk import DEFAULT_LOADER

KERNELS = sorted(glob.glob("/boot/vmlinuz-*"))
KERNEL_OPTION = 9
COMMAND_LINE = "console=ttyS0 panic=-1 brix.test=bgrt"


def load_option(attributes, description, path, data):
    return struct.pack("<IH", attributes, len(path)) + (description + "\0").encode("utf-16-le") + path + data


@pytest.mark.skipif(not KERNELS, reason="linux-image-amd64 is not installed")
def test_the_kernel_finds_our_logo_in_its_boot_graphics_table(state, power_on, tmp_path):
    disk = FatDisk(tmp_path / "linux.img", megabytes=24)
    disk.write(DEFAULT_LOADER, open(KERNELS[-1], "rb").read())
    with power_on(disks=[disk.path]) as machine:
        machine.wait_for_log("boot manager: devices connected")
    options = state.variables.boot_options()
    disk_option = next(number for number, name in options.items() if "HARDDISK" in name)
    made = state.variables.get(f"Boot{disk_option:04X}")
    path_size, = struct.unpack_from("<H", made, 4)
    path_start = made.index(b"\0\0", 6) + 2
    path_start += path_start % 2
    path = made[path_start:path_start + path_size]

    # The option that the kernel is booted as carries its command line; it is not the first in the order.
    state.variables.set(f"Boot{KERNEL_OPTION:04X}",
                        load_option(1, "Debian", path, (COMMAND_LINE + "\0").encode("utf-16-le")))
    state.variables.set("BootNext", struct.pack("<H", KERNEL_OPTION))
    state.variables.set("Timeout", struct.pack("<H", 1))
    serial = tmp_path / "serial.log"
    machine = power_on(disks=[disk.path], extra=["-serial", f"file:{serial}"])

    def console():
        return serial.read_text(errors="replace") if serial.exists() else ""

    # Without a root file system the kernel gives up, after it has read the tables.
    machine.wait_until(lambda: "Kernel panic" in console(), "the kernel to start and give up", timeout=240)
    log = console()
    assert f"Command line: {COMMAND_LINE}" in log
    bgrt = [line for line in log.splitlines() if "ACPI: BGRT" in line]
    assert bgrt and "TORVAK" in bgrt[0], log
    assert "Ignoring BGRT" not in log
