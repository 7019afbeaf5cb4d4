"""Updates from a USB stick: the real update images, their signatures and the board's flash driver, under QEMU.

A probe takes the setup driver's place and does with every image on the stick what the flash utility does.
"""

import tomllib
from pathlib import Path

from tools import capsule, volume
from tools.emulator import BUILD


def firmware_volume(flash_driver):
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    manifest["BrixSetup"] = {"guid": manifest["BrixSetup"]["guid"], "image": "tests/flash_probe_driver.efi"}
    manifest["FlashDriver"]["image"] = flash_driver
    return volume.build(manifest, lambda path: (Path(path) if path.startswith("resources/") else BUILD / path).read_bytes())


def signed(image):
    return capsule.capsule(image, capsule.key_path("development"))


def boot(power_on):
    machine = power_on(extra=["-no-reboot"])
    machine.wait_for_log("running: ")
    return machine


def test_newer_image_is_written_and_bad_ones_leave_the_flash_alone(state, power_on):
    state.write_flash(firmware_volume("flash_driver.efi"))
    state.variables.set("BrixKeepMe", b"\x01")
    newer = signed(firmware_volume("tests/flash_driver_next.efi"))
    tampered = bytearray(newer)
    tampered[-5000] ^= 0x10
    bad = {
        "A-TRUNC.CAP": newer[:-4096],
        "B-TAMPER.CAP": bytes(tampered),
        "C-OTHER.CAP": signed(firmware_volume("tests/flash_driver_other.efi")),
        "D-UNSIGN.CAP": capsule.capsule(firmware_volume("tests/flash_driver_next.efi"), None),
        "E-BARE.cap": firmware_volume("tests/flash_driver_next.efi"),
    }
    for name, data in bad.items():
        state.stick.write(name, data)
    before = state.flash.read_bytes()

    machine = boot(power_on)
    machine.wait_for_log("probe done")
    assert "running: ZENTH Q910X-J 2202" in machine.log
    for name in bad:
        assert f"{name}: refused" in machine.log
    assert "C-OTHER.CAP: refused (EFI_SUCCESS), The image is for another board." in machine.log
    machine.power_off()
    assert state.flash.read_bytes() == before

    # The new image's volume inside another, in standard compression, which the firmware's own decompressor expands.
    state.stick.write("F-NEW.CAP", signed(capsule.nested(firmware_volume("tests/flash_driver_next.efi"), "standard")))
    machine = boot(power_on)
    machine.wait_for_log("F-NEW.CAP: accepted, ZENTH Q910X-J 2203")
    machine.wait_for_log("progress: 100%")
    machine.wait_for_log("F-NEW.CAP: written, resetting")
    machine.wait_for_power_off()
    assert state.flash.read_bytes() != before

    state.stick._run("mdel", "::F-NEW.CAP")
    machine = boot(power_on)
    machine.wait_for_log("probe done")
    assert "running: ZENTH Q910X-J 2203" in machine.log
    assert state.variables.get("BrixKeepMe") == b"\x01"
