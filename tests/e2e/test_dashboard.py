"""The dashboard, which setup opens with, and the keys and popups that work on it."""

import os
import re
import struct
import subprocess
from pathlib import Path

from tools.emulator.variables import parse

SETUP_GUID = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
PANEL, BACKGROUND = (0x2B, 0x2C, 0x2D), (0x1D, 0x1E, 0x1F)
FIRST_FAN = (42, 443, 76, 477)
NEXT_TUNING_LEVEL = (975, 276)
FIRST_BOOT_ENTRY, SECOND_BOOT_ENTRY = (866, 391), (866, 441)
TOOL_TAB, USER_PROFILE = (485, 92), (88, 169)
LED_POPUP, RAISED = (560, 80), (0x39, 0x3B, 0x3D)
PROFILE_BAND = (10, 110)  # inside the profile dialog's band, above a notice's
DIALOG_AREA = (0, 229, 830, 600)  # away from the clock, the fans and the monitor
BAND = (10, 300)  # below the dashboard's panels, inside every dialog's band
MY_SHELF_EMPTY = (5, 700)  # below the favourites page's tabs, where the page is bare


def enter_setup(machine):
    machine.press_at_prompt("f2")
    machine.wait_until(lambda: "setup: values of" in machine.log, "setup to load the forms and their values")
    return machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")


def whole_picture(stick):
    """The screen capture on the stick, once the guest has written all of it: its name shows before its bytes."""
    for name in stick.files():
        if not name.endswith(".BMP"):
            continue
        try:
            picture = stick.read(name)
        except subprocess.CalledProcessError:  # read while the guest was writing its folder
            continue
        if len(picture) >= 3_145_782:
            return picture
    return None


def test_the_dashboard_is_live_and_captures_itself(state, power_on):
    machine = power_on()
    screen = enter_setup(machine)
    # The fans spin.
    machine.wait_for_change(screen, FIRST_FAN)

    machine.press("f12")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == PANEL, "the list of USB drives")
    machine.press("ret")
    picture = machine.wait_until(lambda: whole_picture(state.stick), "the whole picture")
    assert len(picture) == 3_145_782
    assert picture[:2] == b"BM" and struct.unpack_from("<I4xI4xiiHH", picture, 2) == (3_145_782, 54, 1024, 768, 1, 32)
    # The picture is of the dashboard without the dialog, bottom row first.
    first_panel_row = 54 + 4 * ((767 - 95) * 1024 + 20)
    assert picture[first_panel_row:first_panel_row + 3] == bytes(reversed(PANEL))


def test_a_boot_order_dragged_on_the_dashboard_is_saved_by_f10(state, power_on, boot_disk):
    machine = power_on(disks=[boot_disk()])
    enter_setup(machine)
    # This board's processor allows only the normal tuning level.
    machine.click(*NEXT_TUNING_LEVEL)
    machine.drag(SECOND_BOOT_ENTRY, FIRST_BOOT_ENTRY)
    machine.press("f10")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == PANEL, "the save summary")
    machine.press("ret")
    machine.wait_for_reset()
    machine.power_off()
    shown = [name for name in state.variables.boot_options().values() if name.startswith("UEFI: QEMU")]
    assert shown[:2] == ["UEFI: QEMU USB HARDDRIVE", "UEFI: QEMU HARDDISK"]
    assert state.variables.get("Setup", SETUP_GUID)[455] == 1


TUNING_GAUGE, GAUGE_BOX = (867, 202), (812, 170, 922, 234)
TUNING_LEVEL_OFFSET, CUSTOMIZED = 455, 3


def test_a_stepped_tuning_level_slides_its_new_gauge_in_over_the_old_one(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.power_off()
    record = next(record for record in parse(state.variables.path.read_bytes())[0] if record.key[0] == "Setup")
    setup = bytearray(record.data)
    # The level that this board's processor steps away from, to the normal one.
    setup[TUNING_LEVEL_OFFSET] = CUSTOMIZED
    state.variables.set("Setup", setup, SETUP_GUID, record.attributes)

    machine = power_on()
    enter_setup(machine)
    machine.move(*TUNING_GAUGE)
    customized = machine.wait_until_still(GAUGE_BOX).crop(GAUGE_BOX).tobytes()
    machine.click(*TUNING_GAUGE)
    frames = []

    def settled():
        frames.append(machine.screenshot().crop(GAUGE_BOX))
        last = [frame.tobytes() for frame in frames[-3:]]
        return len(last) == 3 and last[0] != customized and last.count(last[0]) == 3

    machine.wait_until(settled, "the new gauge to settle")
    if folder := os.environ.get("BRIX_SHOT_TUNING"):
        for number, frame in enumerate(frames):
            frame.save(Path(folder) / f"tuning-{number:02d}.png")
        machine.screenshot(save_as=Path(folder) / "tuning-panel.png")
    normal = frames[-1].tobytes()
    assert any(frame.tobytes() not in (customized, normal) for frame in frames), "no frame of the transition"
    machine.power_off()


OVERCLOCKING_GUID = "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"
MEMORY_PROFILE, FIRST_PROFILE = (270, 343), (240, 369)
PROFILE_LIST = (200, 330, 350, 430)  # the drop-down and its open list, above the fans
PROFILE_DESCRIPTION = (30, 360, 190, 382)
SWITCH_ALL, TUNING_PANEL = (866, 612), (728, 88, 1006, 304)


def test_switch_all_and_a_memory_profile_chosen_on_the_dashboard(state, power_on):
    machine = power_on()
    screen = enter_setup(machine)
    machine.wait_until_still(TUNING_PANEL)
    tuning = machine.screenshot().crop(TUNING_PANEL)
    machine.click(*SWITCH_ALL)
    machine.wait_for_change(screen, TUNING_PANEL)
    machine.click(*SWITCH_ALL)
    machine.wait_until(lambda: machine.screenshot().crop(TUNING_PANEL) == tuning, "the tuning panel back")

    closed = machine.screenshot()
    machine.click(*MEMORY_PROFILE)
    machine.wait_for_change(closed, PROFILE_LIST)
    machine.wait_until_still(PROFILE_LIST)
    machine.click(*FIRST_PROFILE)
    machine.wait_for_change(closed, PROFILE_DESCRIPTION)
    machine.press("f10")
    wait_for_dialog(machine)
    machine.press("ret")
    machine.wait_for_reset()
    machine.power_off()
    assert state.variables.get("VARSTORE_OCMR_SETTINGS_NAME", OVERCLOCKING_GUID)[32] == 0


def test_a_capture_without_a_stick_says_so(state, power_on):
    machine = power_on(stick=False)
    enter_setup(machine)
    machine.press("f12")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == PANEL, "the notice")
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == BACKGROUND, "the dashboard again")


def test_a_fresh_store_saves_the_sixteen_default_favourites(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.press("f7")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode")
    machine.press("f3")
    machine.wait_for_screen(lambda image: image.getpixel(MY_SHELF_EMPTY) == (0, 0, 0), "the favourites page")
    machine.screenshot(save_as=os.environ.get("BRIX_SHOT_MY_SHELF"))
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode again")
    machine.press("f10")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == PANEL, "the save summary")
    machine.press("ret")
    machine.wait_for_reset()
    machine.power_off()
    favourites = state.variables.get("MyShf", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2")
    assert len(favourites) == 16 * 6
    assert len(set(struct.iter_unpack("<3H", favourites))) == 16


def wait_for_dialog(machine, shown=True):
    colour = PANEL if shown else BACKGROUND
    return machine.wait_for_screen(lambda image: image.getpixel(BAND) == colour, "a dialog" if shown else "no dialog")


def leave_user_profile(machine):
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel(PROFILE_BAND) != PANEL, "the question")
    machine.press("ret")
    wait_for_dialog(machine, shown=False)


def test_a_profile_on_the_stick_restores_the_settings_after_the_defaults(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.press("f4")
    machine.wait_for_screen(lambda image: image.getpixel(LED_POPUP) == RAISED, "the lighting popup")
    machine.press("up", "ret")  # The lighting off, where the default has it on.
    machine.press("f7")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode")
    machine.click(*TOOL_TAB)
    machine.wait_until_still(DIALOG_AREA)
    machine.click(*USER_PROFILE)
    wait_for_dialog(machine)
    machine.press("f2")
    machine.wait_until_still(DIALOG_AREA)
    machine.type("cfg")
    machine.press("ret")
    machine.wait_until(lambda: "CFG.CMO" in [name.upper() for name in state.stick.files()], "the profile")
    machine.press("ret")  # the notice
    machine.wait_until_still(DIALOG_AREA)
    machine.press("ctrl+f2")
    machine.wait_until_still(DIALOG_AREA)
    machine.type("cfg")
    machine.press("ret")
    machine.wait_until(lambda: "cfg_setting.txt" in state.stick.files(), "the settings text")
    machine.press("ret")  # the notice
    machine.wait_until_still(DIALOG_AREA)
    leave_user_profile(machine)

    machine.press("f5")
    wait_for_dialog(machine)
    machine.press("ret")
    wait_for_dialog(machine, shown=False)
    machine.click(*USER_PROFILE)
    wait_for_dialog(machine)
    machine.press("ret")  # the file
    machine.wait_until_still(DIALOG_AREA)
    machine.press("ret")
    machine.wait_until_still(DIALOG_AREA)
    machine.press("ret")  # the notice
    machine.wait_until_still(DIALOG_AREA)
    leave_user_profile(machine)
    machine.press("f10")
    wait_for_dialog(machine)
    machine.press("ret")
    machine.wait_for_reset()
    machine.power_off()
    assert state.stick.read("CFG.CMO")[:4] == b"BXPF"
    assert state.variables.get("SetupLedData", SETUP_GUID)[0] == 0
    text = state.stick.read("cfg_setting.txt")
    assert text[:2] == b"\xff\xfe" and text.endswith("\r\n".encode("utf-16-le"))
    stamp, *settings = text[2:].decode("utf-16-le").removesuffix("\r\n").split("\r\n")
    assert re.fullmatch(r"\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]", stamp)
    assert settings and all(re.fullmatch(r".+ \[.*\]", line) for line in settings)


def open_user_profile(machine):
    enter_setup(machine)
    machine.press("f7")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode")
    machine.click(*TOOL_TAB)
    machine.wait_until_still(DIALOG_AREA)
    machine.click(*USER_PROFILE)
    return wait_for_dialog(machine)


def test_a_profile_that_cannot_be_saved_gives_a_notice_and_leaves_the_earlier_file(state, power_on):
    earlier = bytes(range(256)) * 4
    state.stick.write("CFG.CMO", earlier)
    state.stick.fill()
    for stick in (True, "read-only"):  # full, then write-protected
        machine = power_on(stick=stick)
        open_user_profile(machine)
        machine.press("f2")
        machine.wait_until_still(DIALOG_AREA)
        machine.type("cfg")
        machine.press("ret")
        machine.wait_for_screen(lambda image: image.getpixel(PROFILE_BAND) != PANEL, "the notice")
        wait_for_dialog(machine)
        machine.press("ret")
        machine.wait_for_screen(lambda image: image.getpixel(PROFILE_BAND) == PANEL, "the profile dialog again")
        machine.power_off()
        assert state.stick.read("CFG.CMO") == earlier
        assert [name for name in state.stick.files() if name.upper() != "FILLER.BIN"] == ["CFG.CMO"]


def test_without_a_stick_the_profile_dialog_says_so(state, power_on):
    machine = power_on(stick=False)
    notice = open_user_profile(machine)
    assert notice.getpixel(PROFILE_BAND) != PANEL
    machine.press("ret")
    wait_for_dialog(machine, shown=False)


# The profile dialog's drive row and its Exit button, and where the Tool page's row that opens it shows the focus.
PROFILE_DRIVE_ROW, PROFILE_EXIT = (680, 247), (921, 670)
USER_PROFILE_ROW, ROW_FOCUS = (300, 169), (0x15, 0x50, 0x5A)


def is_lit(colour):
    """A button's fill while it has the focus: the accent, a shade darker on a dialog."""
    return colour[0] < 64 and colour[1] > 180 and colour[2] > 200


def test_by_keys_alone_a_stick_without_profiles_shows_the_focus_and_lets_it_go(state, power_on):
    # A stick that screenshots were saved to: no profile on it to list.
    state.stick.write("SHOT.BMP", b"BM" + bytes(100))
    machine = power_on()
    machine.enter_setup()
    machine.press_each(*["right"] * 5)  # Main to Tool
    machine.press("down")
    machine.wait_until(lambda: machine.screenshot().getpixel(USER_PROFILE_ROW) == ROW_FOCUS, "the User Profile row")
    machine.press("ret")
    wait_for_dialog(machine)
    # The folder is empty, so the focus starts on the drive, where it shows; Tab skips the folder.
    machine.wait_until(lambda: machine.screenshot().getpixel(PROFILE_DRIVE_ROW) == ROW_FOCUS, "the drive focused")
    machine.press("tab")
    machine.wait_until(lambda: is_lit(machine.screenshot().getpixel(PROFILE_EXIT)), "Exit")
    machine.press("tab")
    machine.wait_until(lambda: machine.screenshot().getpixel(PROFILE_DRIVE_ROW) == ROW_FOCUS, "the drive again")
    leave_user_profile(machine)
    machine.wait_until(lambda: machine.screenshot().getpixel(USER_PROFILE_ROW) == ROW_FOCUS, "the User Profile row")


MY_SHELF_GUID = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"
FIRST_TREE_ENTRY, DELETE_ALL = (578, 119), (814, 640)  # the entry's add zone, at its right end
FAVOURITE_ROWS = (700, 118, 701, 440)  # the texts of the favourites list


def open_my_shelf(machine):
    machine.press("f7")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode")
    machine.press("f3")
    return machine.wait_for_screen(lambda image: image.getpixel(MY_SHELF_EMPTY) == (0, 0, 0), "the favourites page")


def save_and_reset(machine):
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((840, 300)) == BACKGROUND, "the advanced mode again")
    machine.press("f10")
    machine.wait_for_screen(lambda image: image.getpixel(BAND) == PANEL, "the save summary")
    machine.press("ret")
    machine.wait_for_reset()


def test_favourites_added_twice_are_stored_once_and_delete_all_outlives_a_reboot(state, power_on):
    machine = power_on()
    enter_setup(machine)
    shelf = open_my_shelf(machine)
    machine.click(*FIRST_TREE_ENTRY)
    added = machine.wait_for_screen(lambda image: image.crop(FAVOURITE_ROWS) != shelf.crop(FAVOURITE_ROWS), "one more")
    machine.click(*FIRST_TREE_ENTRY)
    assert machine.screenshot().crop(FAVOURITE_ROWS) == added.crop(FAVOURITE_ROWS)
    save_and_reset(machine)
    machine.power_off()
    assert len(state.variables.get("MyShf", MY_SHELF_GUID)) == 17 * 6

    machine = power_on()
    enter_setup(machine)
    shelf = open_my_shelf(machine)
    machine.click(*DELETE_ALL)
    machine.wait_for_screen(lambda image: image.crop(FAVOURITE_ROWS) != shelf.crop(FAVOURITE_ROWS), "an empty list")
    save_and_reset(machine)
    machine.power_off()
    assert state.variables.get("CheckFavDelAll", MY_SHELF_GUID) == b"\x01"

    machine = power_on()
    enter_setup(machine)
    shelf = open_my_shelf(machine)
    machine.screenshot(save_as=os.environ.get("BRIX_SHOT_MY_SHELF_EMPTY"))
    assert shelf.crop(FAVOURITE_ROWS).getextrema() == shelf.crop((700, 440, 701, 460)).getextrema()
