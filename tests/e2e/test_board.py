"""The launcher and the board's drivers, with a probe in place of the setup driver."""

import io
import struct
import tomllib
import uuid
from pathlib import Path

import pytest
from PIL import Image

from tools import pictures, volume
from tools.emulator import BUILD


def probe_volume():
    png = io.BytesIO()
    Image.new("RGB", (1, 1), "#1CECFE").save(png, "PNG")
    made = {"note": b"my own data\0", "pictures": pictures.picture_set({7: png.getvalue()})}

    board = tomllib.loads(Path("board/volume.toml").read_text())
    basics = "Variables", "ConsoleControl", "Keys", "Pointer", "PictureProvider", "BootManager", "TextFont"
    manifest = {name: board[name] for name in basics}
    manifest["Pictures"] = board["Pictures"] | {"raw": "pictures"}
    manifest["Probe"] = {"guid": str(uuid.uuid4()), "image": "tests/probe_driver.efi",
                         "freeform": {str(uuid.uuid4()): "note"}}
    return volume.build(manifest, lambda path: made.get(path) or (BUILD / path).read_bytes())


def test_a_driver_gets_its_resources_keys_and_clicks(state, power_on):
    state.write_flash(probe_volume())
    state.variables.set("PlatformLang", b"ko-KR\0")  # One that OVMF would reset.
    machine = power_on()
    machine.wait_for_log("listening")
    for line in ("runtime: a static constructor ran, sine 500, digest ba78", "section: my own data",
                 "language: ko-KR, first letter D55C drawn", "pixel: 00000000\npixel: FF1CECFE"):
        assert line in machine.log

    machine.press("shift+1", "ctrl+f2", "shift+tab")
    machine.wait_for_log("key: 00 21 shift 80000000 at 69")
    machine.wait_for_log("key: 0C 00 shift 80000008 at 91")
    machine.wait_for_log("key: 00 09 shift 80000002 at 48")

    machine.click(100, 200)
    machine.click(0, 0, "right")
    machine.drag((30, 40), (639, 479))
    machine.scroll(2)
    for event in ("6 at 100,200", "0 at 100,200", "1 at 0,0", "0 at 0,0", "6 at 30,40", "0 at 639,479",
                  "10 at", "0 at", "10 at", "0 at"):
        machine.wait_for_log(f"pointer: {event}")

    machine.press("f12")
    machine.wait_for_log("key: 16")
    machine.type("wrong\nx\nopen\n")
    first = machine.press_until("z", lambda: machine.find_in_log("key: .. (..)"))
    assert first[1] == "7A"


def test_boot_options_follow_the_devices(state, power_on, boot_disk):
    def options_with(**devices):
        with power_on(**devices) as machine:
            machine.wait_for_log("devices connected")
        return state.variables.boot_options()

    state.write_flash(probe_volume())
    disk = boot_disk()
    options = options_with(disks=[disk])
    assert list(options.values()) == ["UEFI: QEMU HARDDISK", "UEFI: QEMU USB HARDDRIVE"]
    _, stick = options

    # An OS installs an option of its own, and the user puts the stick first.
    end_node = bytes([0x7F, 0xFF, 4, 0])
    state.variables.set("Boot0009", struct.pack("<IH", 1, 4) + "OS\0".encode("utf-16-le") + end_node)
    state.variables.set("BootOrder", struct.pack("<3H", stick, 9, next(iter(options))))
    assert options_with() == {stick: "UEFI: QEMU USB HARDDRIVE", 9: "OS"}
    assert list(options_with(disks=[disk]).values()) == ["UEFI: QEMU USB HARDDRIVE", "OS", "UEFI: QEMU HARDDISK"]
    assert not [name for name, _ in state.variables.all() if name.startswith("Key0")]


@pytest.mark.parametrize("damage, message", [
    (None, "is missing"),
    (lambda image: b"", "holds no firmware volume"),
    (lambda image: image[:5000] + bytes([image[5000] ^ 1]) + image[5001:], "is damaged"),
], ids=["missing", "erased", "one bit"])
def test_a_bad_flash_is_explained(state, power_on, damage, message):
    if damage:
        state.write_flash(damage(probe_volume()))
    machine = power_on(flash=bool(damage))
    machine.wait_for_log(f"launcher: .* {message}")
    machine.wait_for_screen(lambda screen: screen.getbbox(), "the message")
    machine.press("enter")
    machine.wait_for_power_off()
