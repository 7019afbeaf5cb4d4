"""The flash utility as a person uses it: from setup's Tool page, with the keyboard, to the reset into the new image;
and the recovery boot that a power cut in the middle of a write leaves, from which the image is written again."""

import tomllib
from pathlib import Path

from tools import capsule, volume
from tools.emulator import BUILD
from tools.emulator.state import RECOVERY_OFFSET

ACCENT = (0x1C, 0xEC, 0xFE)
FOCUS = (0x15, 0x50, 0x5A)
PANEL = (0x2B, 0x2C, 0x2D)
RAISED = (0x39, 0x3B, 0x3D)


def is_lit(colour):
    """A button's fill while it has the focus: the accent, a shade darker on a dialog."""
    return colour is not None and colour[0] < 64 and colour[1] > 180 and colour[2] > 200

# Where the focus shows on the utility's drive list and on its file list.
DRIVE_LIST = (960, 188)
FILE_LIST = (960, 324)
# The second drive, which is the stick when QEMU's kernel loader makes the first.
STICK_ROW = (960, 210)
# The utility's buttons, and the question for the update method.
ONLINE_BUTTON = (60, 690)
EXIT_BUTTON = (880, 690)
STORAGE_CHOICE = (740, 345)
NEXT_BUTTON = (740, 476)
# The board's flash driver writes in chunks of this size.
CHUNK = 64 * 1024


def newer_volume():
    """This build, with the flash driver of version 2203."""
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    manifest["FlashDriver"]["image"] = "tests/flash_driver_next.efi"
    return volume.build(manifest, lambda path: (Path(path) if path.startswith("resources/") else BUILD / path).read_bytes())


def pixel(machine, point):
    """None while the screen is smaller, as before setup takes it."""
    screen = machine.screenshot()
    return screen.getpixel(point) if all(value < size for value, size in zip(point, screen.size)) else None


def open_the_utility_from_setup(machine):
    """Through setup's Tool page to the utility's drive list."""
    machine.enter_setup()
    machine.click(485, 92)  # the Tool tab, whose first row opens the utility
    machine.wait_until(lambda: pixel(machine, (300, 133)) == FOCUS, "the utility's row")
    machine.press("ret")
    # The board offers the online update too, so the utility asks first how to update: from storage devices, which
    # the first press selects and the second takes.
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question for the update method")
    machine.wait_until_still()
    shown = machine.screenshot()
    machine.press("ret", "ret")
    machine.wait_for_change(shown)
    machine.wait_until_still()


def open_the_utility_by_keys(machine):
    """Setup's Tool page by its tab, the utility by Enter on its row, and "via Storage Device(s)" from the question for
    the update method: Enter marks the choice and moves to Next, whose Enter takes it."""
    machine.enter_setup()
    machine.press_each(*["right"] * 5)  # Main to Tool, whose first row opens the utility
    machine.wait_until(lambda: pixel(machine, (300, 133)) == FOCUS, "the utility's row")
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question for the update method")
    machine.wait_until_still()
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, STORAGE_CHOICE) == RAISED and is_lit(pixel(machine, NEXT_BUTTON)),
                       "the storage devices marked and Next focused")
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) != PANEL, "the utility's page")
    machine.wait_until_still()


def open_the_stick(machine):
    machine.press("down", "ret")  # the stick, where the utility opens anyway, then its files
    machine.wait_until(lambda: pixel(machine, FILE_LIST) == FOCUS, "the file list")


def answer(machine, key):
    """Presses a key on a dialog and waits for the next dialog's texts, or for the page."""
    shown = machine.screenshot()
    machine.press(key)
    machine.wait_for_change(shown, (200, 240, 800, 300))


def flash_the_focused_file(machine):
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question whether to read the file")
    answer(machine, "ret")  # Yes, and then the image's version
    machine.press("ret")


def flash_bytes_written(machine):
    stats = machine.qmp.call("query-blockstats")
    return next(drive["stats"]["wr_bytes"] for drive in stats if drive["device"] == "flash")


def test_a_user_updates_from_the_stick_and_the_machine_resets_into_it(state, power_on):
    newer = newer_volume()
    state.stick.write("JUNK.CAP", b"\x33" * 5000)
    state.stick.write("FW.CAP", capsule.capsule(newer, capsule.key_path("development")))
    state.variables.set("BrixKeepMe", b"\x07")
    before = state.flash.read_bytes()

    machine = power_on()
    open_the_utility_from_setup(machine)
    open_the_stick(machine)

    # A file that is no image is refused, and the keys go on working.
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question whether to read the file")
    answer(machine, "ret")  # Yes, and then the refusal
    answer(machine, "ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) != PANEL, "the page again")
    assert state.flash.read_bytes() == before

    machine.press("down")
    flash_the_focused_file(machine)
    # Nobody confirms the notice: the machine resets by itself.
    machine.wait_for_reset()
    assert machine.find_in_log(r"flash driver: wrote \d+ bytes of firmware 2203")
    assert state.flash.read_bytes()[:len(newer)] == newer
    machine.enter_setup()
    assert state.variables.get("BrixKeepMe") == b"\x07"


# The text of a dialog of the utility.
MESSAGE = (200, 270, 800, 300)


def test_an_enter_typed_while_a_file_is_checked_leaves_the_refusal_on_the_screen(state, power_on):
    """Reading and checking a large file takes a while: an Enter typed then does not close the notice that follows."""
    state.stick.write("BIG.CAP", b"\x33" * (16 << 20))
    machine = power_on()
    open_the_utility_from_setup(machine)
    open_the_stick(machine)
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question whether to read the file")
    question = machine.wait_until_still().crop(MESSAGE).tobytes()
    # Yes, and at once an impatient Enter, which waits while the file is read: the box takes only the first.
    machine.press("ret", "ret", interval=0.05)
    machine.wait_until(lambda: (screen := machine.screenshot()).getpixel((600, 400)) == PANEL and
                       screen.crop(MESSAGE).tobytes() != question, "the refusal")
    notice = machine.wait_until_still()
    assert notice.getpixel((600, 400)) == PANEL, "the Enter typed before the refusal closed it"
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (600, 400)) != PANEL, "the page again")
    assert pixel(machine, FILE_LIST) == FOCUS


def test_after_a_power_cut_in_a_write_the_recovery_copy_starts_the_utility_which_writes_again(state, power_on):
    newer = newer_volume()
    state.stick.write("FW.CAP", capsule.capsule(newer, capsule.key_path("development")))
    factory = state.flash.read_bytes()

    machine = power_on()
    open_the_utility_from_setup(machine)
    open_the_stick(machine)
    flash_the_focused_file(machine)
    machine.wait_until(lambda: flash_bytes_written(machine) > 10 * CHUNK, "ten chunks written")
    machine.qmp.call("stop")
    machine.power_off()
    cut = state.flash.read_bytes()
    assert cut[:512] == b"\xff" * 512, "the volume's header is written last, and was not yet"
    assert cut[RECOVERY_OFFSET:] == factory[RECOVERY_OFFSET:]

    # The utility comes up by itself, in a recovery boot that skips the question for the update method.
    machine = power_on()
    machine.wait_for_log("launcher: starting the recovery copy")
    machine.wait_until(lambda: pixel(machine, STICK_ROW) == FOCUS, "the utility's drive list, on the stick")
    machine.wait_until_still()
    open_the_stick(machine)
    flash_the_focused_file(machine)
    machine.wait_for_reset()
    assert machine.find_in_log(r"flash driver: wrote \d+ bytes of firmware 2203")

    machine.enter_setup()
    assert not machine.find_in_log("recovery copy")
    flash = state.flash.read_bytes()
    assert flash[:len(newer)] == newer
    assert flash[RECOVERY_OFFSET:] == factory[RECOVERY_OFFSET:]


def test_by_keys_alone_an_empty_stick_traps_nothing_and_tab_reaches_every_button(state, power_on, tmp_path):
    # A stick that screenshots were saved to: nothing on it to list.
    state.stick.write("SHOT.BMP", b"BM" + bytes(100))
    machine = power_on()
    open_the_utility_by_keys(machine)
    machine.screenshot(tmp_path / "opened.png")
    # The empty volume of the kernel loader is listed first, but the utility opens on the stick.
    assert pixel(machine, STICK_ROW) == FOCUS and pixel(machine, DRIVE_LIST) != FOCUS

    # Its folder is empty: the focus stays on the drives, where the keys go on working.
    machine.press("ret")
    machine.wait_until_still()
    machine.screenshot(tmp_path / "empty-folder.png")
    assert pixel(machine, STICK_ROW) == FOCUS
    machine.press("up")
    machine.wait_until(lambda: pixel(machine, DRIVE_LIST) == FOCUS, "Up to the first drive")
    machine.press("down")
    machine.wait_until(lambda: pixel(machine, STICK_ROW) == FOCUS, "Down to the stick")

    # Tab goes past the empty file list to the two buttons and round to the drives.
    for point, what in [(ONLINE_BUTTON, "the online button"), (EXIT_BUTTON, "Exit")]:
        machine.press("tab")
        machine.wait_until(lambda: is_lit(pixel(machine, point)), what)
    machine.press("tab")
    machine.wait_until(lambda: pixel(machine, STICK_ROW) == FOCUS, "the drives again")
    machine.screenshot(tmp_path / "drives-again.png")

    machine.press("esc")
    machine.wait_until(lambda: pixel(machine, (600, 400)) == PANEL, "the question whether to leave")
    machine.press("ret")  # Yes: back in setup, on the row that opened the utility
    machine.wait_until(lambda: pixel(machine, (300, 133)) == FOCUS, "the utility's row")
