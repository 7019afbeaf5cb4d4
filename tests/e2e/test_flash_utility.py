"""The flash utility as a person uses it: from setup's Tool page, with the keyboard, to the reset into the new image."""

import tomllib
from pathlib import Path

from tools import capsule, volume
from tools.emulator import BUILD

ACCENT = (0x1C, 0xEC, 0xFE)
FOCUS = (0x15, 0x50, 0x5A)
PANEL = (0x2B, 0x2C, 0x2D)


def newer_volume():
    """This build, with the flash driver of version 2203."""
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    manifest["FlashDriver"]["image"] = "tests/flash_driver_next.efi"
    return volume.build(manifest, lambda path: (Path(path) if path.startswith("resources/") else BUILD / path).read_bytes())


def test_a_user_updates_from_the_stick_and_the_machine_resets_into_it(state, power_on):
    newer = newer_volume()
    state.stick.write("JUNK.CAP", b"\x33" * 5000)
    state.stick.write("FW.CAP", capsule.capsule(newer, capsule.key_path("development")))
    state.variables.set("BrixKeepMe", b"\x07")
    before = state.flash.read_bytes()

    machine = power_on()
    pixel = lambda point: machine.screenshot().getpixel(point)
    machine.enter_setup()
    machine.click(485, 92)  # the Tool tab, whose first row opens the utility
    machine.wait_until(lambda: pixel((300, 133)) == FOCUS, "the utility's row")
    machine.press("ret")
    # The board offers the online update too, so the utility asks first how to update: from storage devices, which
    # the first press selects and the second takes.
    machine.wait_until(lambda: pixel((600, 400)) == PANEL, "the question for the update method")
    machine.wait_until_still()
    shown = machine.screenshot()
    machine.press("ret", "ret")
    machine.wait_for_change(shown)
    machine.wait_until_still()

    machine.press("down", "ret")  # the stick, then its files
    machine.wait_until(lambda: pixel((960, 324)) == FOCUS, "the file list")

    def answer(key):
        """Presses a key on a dialog and waits for the next dialog's texts, or for the page."""
        shown = machine.screenshot()
        machine.press(key)
        machine.wait_for_change(shown, (200, 240, 800, 300))

    # A file that is no image is refused, and the keys go on working.
    machine.press("ret")
    machine.wait_until(lambda: pixel((600, 400)) == PANEL, "the question whether to read the file")
    answer("ret")  # Yes, and then the refusal
    answer("ret")
    machine.wait_until(lambda: pixel((600, 400)) != PANEL, "the page again")
    assert state.flash.read_bytes() == before

    machine.press("down", "ret")
    machine.wait_until(lambda: pixel((600, 400)) == PANEL, "the question whether to read the file")
    answer("ret")  # Yes, and then the image's version
    machine.press("ret")
    # Nobody confirms the notice: the machine resets by itself.
    machine.wait_for_reset()
    assert machine.find_in_log(r"flash driver: wrote \d+ bytes of firmware 2203")
    assert state.flash.read_bytes()[:len(newer)] == newer
    machine.enter_setup()
    assert state.variables.get("BrixKeepMe") == b"\x07"
