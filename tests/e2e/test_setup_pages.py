"""The graphical setup's main road: press DEL, change a setting, see it listed by F10, save, and find it after the
reset; then load the defaults and save again. Once by keyboard alone, once by mouse."""

import struct
import time

import pytest

from tests.support.board_pictures import flat_jpeg, with_pictures
from tools.emulator.machine import ACCENT, key_for

LOGO = (20, 20)
LOGO_CYAN = (26, 182, 196)
# The Processor page's first row, Virtualization: an On/Off switch whose "On" half is lit while it is on.
SWITCH_ON_HALF = (562, 170)
SWITCH_LIT = (12, 127, 138)
# A dialog darkens the logo behind it.
DIALOG_TITLE = (192, 236, 840, 262)
SUMMARY_FIRST_LINE = (196, 298, 830, 322)
# Tabs and rows, where a mouse clicks.
ADVANCED_TAB = (275, 92)
BOOT_TAB = (430, 92)
PROCESSOR_ROW = (80, 133)
VIRTUALIZATION_OFF_HALF = (622, 170)
SUMMARY_OK = (626, 610)
# Clock and sensors change on their own.
STILL_BOX = (200, 80, 830, 700)
# The Main page's System Time ticks too: its labels and focus mark do not.
LABELS = (16, 82, 540, 580)
# Under the current tab, the accent marks its name.
TAB_MARK_Y = 103


def setup_variable(state):
    return next(data for (name, _), data in state.variables.all().items() if name == "Setup")


def is_shell(image):
    return image.getpixel(LOGO) == LOGO_CYAN


def has_text(image, box):
    return len(image.crop(box).getcolors(100_000)) > 8


def enter_setup(machine):
    machine.enter_setup()  # the shell, also where setup opens on the dashboard
    machine.wait_until_still(STILL_BOX)


def switch_lit(image):
    return image.getpixel(SWITCH_ON_HALF) == SWITCH_LIT


def switch_is_on(machine):
    return switch_lit(machine.wait_until_still(STILL_BOX))


def wait_for_switch(machine, on):
    machine.wait_for_screen(lambda image: switch_lit(image) == on, f"the switch to turn {'on' if on else 'off'}")
    machine.wait_until_still(STILL_BOX)


def wait_for_tab(machine, tab):
    machine.wait_for_screen(lambda image: image.getpixel((tab[0], TAB_MARK_Y)) == ACCENT, "the tab to open")
    return machine.wait_until_still(STILL_BOX)


def open_tab(machine, tab):
    # Building a page can take longer than the screen stays still, so the input waits for the tab itself.
    machine.click(*tab)
    return wait_for_tab(machine, tab)


def open_processor_page(machine, by_mouse):
    if by_mouse:
        open_tab(machine, ADVANCED_TAB)
        machine.settle_after(lambda: machine.click(*PROCESSOR_ROW), LABELS)
    else:
        machine.press_each("right", "right", "enter", box=LABELS)


def turn_virtualization_off(machine, by_mouse):
    if by_mouse:
        machine.click(*VIRTUALIZATION_OFF_HALF)
    else:
        machine.press_each("down", box=LABELS)
        machine.press("enter")
    wait_for_switch(machine, on=False)


def save_with_f10(machine, by_mouse):
    machine.press("f10")
    summary = machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE),
                                      "the save summary")
    machine.wait_until_still(STILL_BOX)
    listed = has_text(machine.screenshot(), SUMMARY_FIRST_LINE)
    machine.qmp.events.clear()
    if by_mouse:
        machine.click(*SUMMARY_OK)
    else:
        machine.press("enter")
    machine.wait_for_reset()
    # The store is read while the PC starts again, which is safe: its writes reach the file before the guest goes on,
    # and a start rewrites no setting. So a change missing after the save was either never saved or saved elsewhere.
    saved = machine.find_in_log(r"setup: values saved.*")
    assert saved and saved[0] == "setup: values saved", machine.log[-1500:]
    return summary, listed


@pytest.mark.parametrize("by_mouse", [False, True], ids=["keyboard", "mouse"])
def test_a_change_is_listed_saved_and_kept_and_defaults_bring_it_back(state, power_on, by_mouse):
    machine = power_on()
    enter_setup(machine)
    before = state.variables.all()
    original = setup_variable(state)
    open_processor_page(machine, by_mouse)
    assert switch_is_on(machine)

    turn_virtualization_off(machine, by_mouse)
    _, listed = save_with_f10(machine, by_mouse)
    assert listed

    changed = setup_variable(state)
    assert len(changed) == len(original)
    after = state.variables.all()
    assert sum(a != b for a, b in zip(original, changed)) == 1, [key for key in after if after[key] != before.get(key)]

    enter_setup(machine)
    open_processor_page(machine, by_mouse)
    assert not switch_is_on(machine)

    machine.press("f5")
    machine.wait_for_screen(lambda image: not is_shell(image), "the defaults question")
    machine.press("enter")
    machine.wait_for_screen(is_shell, "the question to close")
    wait_for_switch(machine, on=True)
    _, listed = save_with_f10(machine, by_mouse)
    assert listed
    assert setup_variable(state) == original


def test_esc_on_a_top_page_asks_before_leaving_and_cancel_stays(state, power_on):
    machine = power_on()
    enter_setup(machine)
    before = machine.wait_until_still(STILL_BOX)
    machine.press("esc")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the quit question")
    machine.press("esc")
    machine.wait_for_screen(is_shell, "the shell again")
    after = machine.wait_until_still(STILL_BOX)
    assert after.crop(LABELS).tobytes() == before.crop(LABELS).tobytes()


MY_SHELF_TAB = (56, 92)
MAIN_TAB = (127, 92)
MONITOR_TAB = (362, 92)


def test_the_tabs_still_answer_after_my_shelf_is_shown_again(state, power_on):
    machine = power_on()
    enter_setup(machine)
    for tab in (MY_SHELF_TAB, MAIN_TAB, MY_SHELF_TAB, BOOT_TAB):
        open_tab(machine, tab)
    open_tab(machine, MY_SHELF_TAB)
    machine.press("right")
    wait_for_tab(machine, MAIN_TAB)


# The favourites page (F3): the Advanced tab of its tree, the tree's Driver Health row and the page's Exit button. On the
# shell's favourites tab, the prompts of the rows, without their live readings.
SHELF_ADVANCED_TAB = (55, 164)
SHELF_DRIVER_HEALTH_ROW = (206, 234)
SHELF_EXIT = (943, 640)
FAVOURITE_PROMPTS = (16, 110, 480, 580)


def test_back_from_a_form_opened_on_the_favourites_tab_leads_to_the_list_after_another_tab(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.press("f3")
    machine.wait_until_still(STILL_BOX)
    for point in SHELF_ADVANCED_TAB, SHELF_DRIVER_HEALTH_ROW:
        machine.settle_after(lambda: machine.click(*point), STILL_BOX)
    machine.press_each("enter", box=STILL_BOX)
    machine.settle_after(lambda: machine.click(*SHELF_EXIT), STILL_BOX)

    # Driver Health is the last favourite, and a form of its own.
    open_tab(machine, MY_SHELF_TAB)
    machine.press_each("end", box=STILL_BOX)
    favourites = machine.wait_until_still(STILL_BOX).crop(FAVOURITE_PROMPTS).tobytes()
    machine.press_each("enter", box=STILL_BOX)
    driver_health = machine.wait_until_still(STILL_BOX).crop(LABELS).tobytes()

    open_tab(machine, MAIN_TAB)
    assert open_tab(machine, MY_SHELF_TAB).crop(LABELS).tobytes() == driver_health
    machine.press_each("esc", box=STILL_BOX)
    assert machine.wait_until_still(STILL_BOX).crop(FAVOURITE_PROMPTS).tobytes() == favourites
    open_tab(machine, MAIN_TAB)
    assert open_tab(machine, MY_SHELF_TAB).crop(FAVOURITE_PROMPTS).tobytes() == favourites


def test_arrows_pressed_while_a_tab_slides_in_each_move_one_tab(state, power_on):
    machine = power_on()
    enter_setup(machine)
    open_tab(machine, EXIT_TAB)
    # Each comes while the page that the one before opened slides in.
    machine.press("left", "left", "left", interval=0.2)
    wait_for_tab(machine, MONITOR_TAB)


# The boot menu's popup: a cyan rule above it, the rows below its legend, one every 22 pixels.
MENU_RULE = (10, 228)
FIRST_MENU_ROW = (300, 346)
ROW_FOCUS = (21, 80, 90)


def is_boot_menu(image):
    return image.size == (1024, 768) and image.getpixel(MENU_RULE) == ACCENT and image.getpixel(LOGO) != LOGO_CYAN


def open_boot_menu(machine):
    machine.press_at_prompt("f8")
    machine.wait_for_screen(is_boot_menu, "the boot menu")
    return machine.wait_until_still()


@pytest.mark.parametrize("keys, entry", [(["down", "enter"], 1), (["esc"], 0)], ids=["second", "esc"])
def test_f8_boots_the_chosen_device(state, power_on, boot_disk, keys, entry):
    disks = [boot_disk("first"), boot_disk("second")]
    with power_on(disks=disks) as machine:
        machine.wait_for_log("devices connected")
    options = list(state.variables.boot_options())

    machine = power_on(disks=disks)
    menu = open_boot_menu(machine)
    assert menu.getpixel(FIRST_MENU_ROW) == ROW_FOCUS
    machine.press(*keys)
    started = machine.wait_for_log(r"loader: started as Boot([0-9A-F]{4})")
    assert int(started[1], 16) == options[entry]


def test_letters_typed_behind_the_boot_menus_choice_reach_the_loader(state, power_on, boot_disk):
    machine = power_on(disks=[boot_disk()])
    open_boot_menu(machine)
    # In one burst, so that the letters are queued behind Enter when the menu reads it.
    machine.press("enter+a+b")
    machine.wait_for_log(r"loader: started as Boot")
    machine.wait_for_log(r"loader: key a")
    machine.wait_for_log(r"loader: key b")


# The Exit page's rows, and Fast Boot's box on the Boot page, whose text says what it holds.
EXIT_TAB = (537, 92)
SAVE_AND_RESET_ROW = (125, 133)
DISCARD_ROW = (101, 325)
SAVE_USER_DEFAULTS_ROW = (118, 397)
RESTORE_USER_DEFAULTS_ROW = (120, 433)
FAST_BOOT_TEXT = (558, 205, 780, 222)


def fast_boot_text(machine):
    """The shape of the box's text, which is white or, with the focus, cyan."""
    box = open_tab(machine, BOOT_TAB).crop(FAST_BOOT_TEXT)
    return bytes(max(pixel) > 150 for pixel in box.getdata())


def choose_second_fast_boot_option(machine):
    open_tab(machine, BOOT_TAB)
    machine.settle_after(lambda: machine.click(*FAST_BOOT_BOX), STILL_BOX)
    # The list opens on the current option, the factory's first one.
    machine.press_each("down", "enter", box=STILL_BOX)


def run_exit_row(machine, row):
    """Clicks a row of the Exit page and says yes to its question."""
    open_tab(machine, EXIT_TAB)
    machine.click(*row)
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE),
                            "the Exit page's question")
    machine.press("enter")
    machine.wait_for_screen(is_shell, "the question to close")
    machine.wait_until_still(STILL_BOX)


def save_and_reset(machine):
    open_tab(machine, EXIT_TAB)
    machine.click(*SAVE_AND_RESET_ROW)
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the save summary")
    machine.wait_until_still(STILL_BOX)
    machine.qmp.events.clear()
    machine.press("enter")
    machine.wait_for_reset()


def test_discard_changes_puts_back_what_was_saved(state, power_on):
    machine = power_on()
    enter_setup(machine)
    original = setup_variable(state)
    shown = fast_boot_text(machine)
    choose_second_fast_boot_option(machine)
    assert fast_boot_text(machine) != shown

    run_exit_row(machine, DISCARD_ROW)
    assert fast_boot_text(machine) == shown
    save_and_reset(machine)
    assert setup_variable(state) == original


def test_user_defaults_come_back_over_the_optimized_ones(state, power_on):
    machine = power_on()
    enter_setup(machine)
    original = setup_variable(state)
    optimized = fast_boot_text(machine)
    choose_second_fast_boot_option(machine)
    chosen = fast_boot_text(machine)
    assert chosen != optimized
    run_exit_row(machine, SAVE_USER_DEFAULTS_ROW)

    machine.press("f5")
    machine.wait_for_screen(lambda image: not is_shell(image), "the defaults question")
    machine.press("enter")
    machine.wait_for_screen(is_shell, "the question to close")
    assert fast_boot_text(machine) == optimized

    run_exit_row(machine, RESTORE_USER_DEFAULTS_ROW)
    assert fast_boot_text(machine) == chosen
    save_and_reset(machine)
    assert sum(a != b for a, b in zip(original, setup_variable(state))) == 1


# The power-on password prompt: a blue box, with a grey entry field while it waits for a password.
PROMPT_BLUE = (0, 0, 152)
PASSWORDS_GUID = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
ENTRY_GREY = (152, 152, 152)


def colour_count(image, colour):
    return dict((pixel, count) for count, pixel in image.getcolors(1_000_000)).get(colour, 0)


def asks_for_password(image):
    return colour_count(image, PROMPT_BLUE) > 5000 and colour_count(image, ENTRY_GREY) > 1000


def says_invalid(image):
    return colour_count(image, PROMPT_BLUE) > 5000 and colour_count(image, ENTRY_GREY) == 0


def passwords(state):
    return state.variables.get("KWOQBXSetup", PASSWORDS_GUID)


def event_log(state):
    data = next((data for (name, _), data in state.variables.all().items() if name == "BiosEventLog"), b"")
    return data.decode("utf-16-le").split("\0")


def test_an_administrator_password_set_in_setup_is_asked_for_on_the_next_boot(state, power_on):
    machine = power_on()
    enter_setup(machine)
    before = passwords(state)
    # Main, then its last row, Security, then its first password.
    open_tab(machine, MAIN_TAB)
    machine.press_each("end", "enter", "down", box=LABELS)
    machine.press("enter")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the password dialog")
    machine.wait_until_still(STILL_BOX)
    # Each letter adds a mark to its field, and Enter moves on to the confirmation and then to Ok.
    machine.press_each(*"abc", "enter", *"abc", "enter", box=STILL_BOX)
    machine.press("enter")
    machine.wait_for_screen(is_shell, "the dialog to close")
    # The password waits for the save like any other change, and is listed without its text.
    assert passwords(state) == before
    machine.press("f10")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the save question")
    machine.wait_until_still(STILL_BOX)
    assert has_text(machine.screenshot(), SUMMARY_FIRST_LINE)
    machine.qmp.events.clear()
    machine.press("enter")
    machine.wait_for_reset()
    assert passwords(state) != before
    # The line is for the user on the screen: the stored log does not tell the operating system of a password.
    assert not any("Password" in line for line in event_log(state)), event_log(state)

    machine.press_at_prompt("delete")
    machine.wait_for_screen(asks_for_password, "the password prompt")
    machine.type("abd")
    machine.press("enter")
    machine.wait_for_screen(says_invalid, "the wrong password to be refused")
    machine.press("enter")
    machine.wait_for_screen(asks_for_password, "the prompt again")
    # Case does not matter.
    machine.type("ABC")
    machine.press("enter")
    machine.wait_for_screen(lambda image: not asks_for_password(image) and not says_invalid(image), "the prompt to go")
    enter_setup(machine)


PASSWORD = "brix26"


def test_a_password_typed_without_pauses_keeps_every_letter(state, power_on):
    machine = power_on()
    enter_setup(machine)
    open_tab(machine, MAIN_TAB)
    machine.press_each("end", "enter", "down", box=LABELS)
    # Typed as fast as a typist does, right behind the Enter that opens the dialog, so that letters wait in the keyboard
    # whenever setup is slower to draw than they come. No letter comes twice in a row, which would read as a key held.
    letters = [key_for(character) for character in PASSWORD]
    machine.press("enter", *letters, interval=0.03)
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the password dialog")
    machine.wait_until_still(STILL_BOX)
    machine.press_each("enter", box=STILL_BOX)
    machine.press(*letters, "enter", interval=0.03)
    machine.wait_until_still(STILL_BOX)
    machine.press("enter")
    # Two entries that differ would bring "Invalid Password" instead.
    machine.wait_for_screen(is_shell, "the dialog to close")
    machine.press("f10")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the save question")
    machine.wait_until_still(STILL_BOX)
    machine.qmp.events.clear()
    machine.press("enter")
    machine.wait_for_reset()

    machine.press_at_prompt("delete")
    machine.wait_for_screen(asks_for_password, "the password prompt")
    machine.type(PASSWORD)
    machine.press("enter")
    machine.wait_for_screen(lambda image: not asks_for_password(image) and not says_invalid(image), "the prompt to go")
    enter_setup(machine)


# The Boot page: Fast Boot's drop-down, and where the second row of its list opens.
FAST_BOOT_BOX = (670, 213)
BOOT_LOGO_ROW_MARK = (30, 173)
FAST_BOOT_ROW_MARK = (30, 213)
NEXT_ROW_MARK = (30, 253)
LIST_SECOND_ROW = (700, 262)
LIST_FIRST_ROW = (700, 240)
PAGE_BACKGROUND = (29, 30, 31)
LIST_FILL = (0, 0, 0)


def test_a_drop_down_opened_by_mouse_takes_the_arrows_and_closes_on_its_choice(state, power_on):
    machine = power_on()
    enter_setup(machine)
    original = setup_variable(state)
    # To the Boot tab, with the focus on the row above Fast Boot.
    open_tab(machine, BOOT_TAB)
    machine.press("down")
    machine.wait_for_screen(lambda image: image.getpixel(BOOT_LOGO_ROW_MARK) == ROW_FOCUS, "the focus on Boot Logo")
    machine.wait_until_still(STILL_BOX)
    machine.click(*FAST_BOOT_BOX)
    opened = machine.wait_until_still(STILL_BOX)
    assert opened.getpixel(FAST_BOOT_ROW_MARK) == ROW_FOCUS
    assert opened.getpixel(LIST_SECOND_ROW) == LIST_FILL

    machine.press("down")
    lit = machine.wait_until_still(STILL_BOX)
    assert lit.getpixel(LIST_SECOND_ROW) == ROW_FOCUS
    assert lit.getpixel(NEXT_ROW_MARK) != ROW_FOCUS

    machine.press("enter")
    closed = machine.wait_until_still(STILL_BOX)
    assert closed.getpixel(LIST_SECOND_ROW) == PAGE_BACKGROUND
    assert closed.getpixel(LIST_FIRST_ROW) != LIST_FILL
    assert closed.getpixel(FAST_BOOT_ROW_MARK) == ROW_FOCUS

    _, listed = save_with_f10(machine, by_mouse=False)
    assert listed
    assert sum(a != b for a, b in zip(original, setup_variable(state))) == 1

def add_boot_options(state, count, hidden):
    """Options of an OS each, whose paths name no device, so that the boot manager keeps them."""
    end_node = bytes([0x7F, 0xFF, 4, 0])
    numbers = list(range(0x10, 0x10 + count))
    for number in numbers:
        attributes = 0x9 if number == hidden else 0x1
        description = f"OS {number:X}\0".encode("utf-16-le")
        state.variables.set(f"Boot{number:04X}", struct.pack("<IH", attributes, len(end_node)) + description + end_node)
    order = [number for number, in struct.iter_unpack("<H", state.variables.get("BootOrder") or b"")]
    state.variables.set("BootOrder", struct.pack(f"<{len(order) + count}H", *numbers, *order))


def boot_order(state):
    return [number for number, in struct.iter_unpack("<H", state.variables.get("BootOrder"))]


def test_reordering_twelve_boot_options_one_hidden_loses_none(state, power_on):
    with power_on() as machine:
        machine.wait_for_log("devices connected")
    add_boot_options(state, 12, hidden=0x12)

    machine = power_on()
    enter_setup(machine)
    # The boot manager has added the options of the devices by now.
    before = boot_order(state)
    assert len(before) >= 13
    open_tab(machine, BOOT_TAB)
    # Boot Option #1 is eight rows down, and its list offers the second option below the first.
    machine.press_each(*["down"] * 7, "enter", "down", "enter", box=STILL_BOX)
    save_with_f10(machine, by_mouse=False)

    machine.power_off()
    # The boot manager may add the options of devices that it has found since.
    after = [number for number in boot_order(state) if number in before]
    assert sorted(after) == sorted(before)
    assert after != before


# The start page's focused first tile, and the boot-priority page's back button.
START_FIRST_TILE = (120, 220)
START_TILE_FOCUSED = (23, 60, 65)
BOOT_PAGE_BACK = (63, 103)


def is_start_page(image):
    return image.getpixel(START_FIRST_TILE) == START_TILE_FOCUSED


def test_esc_from_the_tabs_leads_to_the_start_page_and_its_boot_order(state, power_on):
    machine = power_on()
    enter_setup(machine)
    order = state.variables.get("BootOrder")
    # Tab leaves the form for the tabs, where Esc offers the start page instead of leaving setup.
    machine.press_each("tab", box=LABELS)
    machine.press("esc")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the quit question")
    machine.press("enter")
    machine.wait_for_screen(is_start_page, "the start page")
    machine.wait_until_still()

    # The start page has no clock: each key moves the focus to the next tile, and Enter opens the fourth.
    machine.press_each("right", "right", "right")
    machine.press("enter")
    machine.wait_for_screen(lambda image: image.getpixel(BOOT_PAGE_BACK) == ACCENT, "the boot-priority page")
    machine.press("esc")
    machine.wait_for_screen(lambda image: has_text(image, DIALOG_TITLE), "the save question")
    machine.press("enter")
    machine.wait_for_screen(is_start_page, "the start page again")
    assert state.variables.get("BootOrder") == order

    machine.press("enter")
    machine.wait_for_screen(is_shell, "setup again")


def test_the_start_page_shows_a_jpeg_background(state, power_on):
    orange = (0xF0, 0x80, 0x40)
    state.write_flash(with_pictures(FrontPagePicture=flat_jpeg(orange, (1024, 768))))
    machine = power_on()
    enter_setup(machine)
    machine.press_each("tab", box=LABELS)
    machine.press("esc")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the quit question")
    machine.press("enter")
    start = machine.wait_for_screen(is_start_page, "the start page")
    # Beside the tiles, where nothing but the background is drawn.
    assert all(abs(value - want) <= 8 for value, want in zip(start.getpixel((40, 400)), orange))


# The power fails at some moment of a save: the store holds the old setting or the new one, and the machine starts and
# enters setup as ever.
@pytest.mark.parametrize("delay", [0, 0.1, 0.3])
def test_a_power_cut_during_a_save_leaves_a_machine_that_starts(state, power_on, delay):
    machine = power_on()
    enter_setup(machine)
    original = setup_variable(state)
    open_processor_page(machine, by_mouse=False)
    turn_virtualization_off(machine, by_mouse=False)
    machine.press("f10")
    machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the save summary")
    machine.wait_until_still(STILL_BOX)
    machine.press("enter")
    time.sleep(delay)
    machine.power_off()

    machine = power_on()
    enter_setup(machine)
    after = setup_variable(state)
    assert len(after) == len(original)
    assert sum(a != b for a, b in zip(original, after)) <= 1
    open_processor_page(machine, by_mouse=False)
    assert switch_is_on(machine) == (after == original)


# The Main page's System Date and System Time rows, where the focus fill shows.
DATE_ROW = (300, 421)
TIME_ROW = (300, 461)
FOCUS_FILL = (0x15, 0x50, 0x5A)
# Where F4's list opens, under the toolbar's LED button.
LED_LIST = (600, 62, 840, 140)


def test_f4s_list_gives_the_focus_back_to_the_row_it_was_opened_from(state, power_on, tmp_path):
    machine = power_on()
    enter_setup(machine)
    machine.press("down")
    machine.wait_until(lambda: machine.screenshot().getpixel(DATE_ROW) == FOCUS_FILL, "System Date focused")
    machine.settle_after(lambda: machine.press("f4"), LED_LIST)
    machine.screenshot(tmp_path / "f4.png")
    machine.settle_after(lambda: machine.press("esc"), LED_LIST)
    machine.screenshot(tmp_path / "after-esc.png")
    assert machine.screenshot().getpixel(DATE_ROW) == FOCUS_FILL
    # The keys go on from there: one Down is the next row.
    machine.press("down")
    machine.wait_until(lambda: machine.screenshot().getpixel(TIME_ROW) == FOCUS_FILL, "System Time focused")


# A corner of the top bar's clock, clear of its digits.
CLOCK_CORNER = (22, 70)


def test_tab_from_a_row_marks_the_clock_plainly_and_tab_goes_on_and_shift_tab_back(state, power_on, tmp_path):
    machine = power_on()
    enter_setup(machine)
    machine.press("down")
    machine.wait_until(lambda: machine.screenshot().getpixel(DATE_ROW) == FOCUS_FILL, "System Date focused")
    clear = machine.screenshot().getpixel(CLOCK_CORNER)
    machine.press("tab")
    machine.wait_until(lambda: machine.screenshot().getpixel(CLOCK_CORNER) == FOCUS_FILL, "the clock marked")
    machine.screenshot(tmp_path / "clock.png")
    assert clear != FOCUS_FILL
    # The clock lets Tab go on, and its mark goes with the focus.
    machine.press("tab")
    machine.wait_until(lambda: machine.screenshot().getpixel(CLOCK_CORNER) == clear, "the clock's mark to go")
    # Shift+Tab walks the same way back: to the clock, then to the row that Tab left.
    machine.press("shift+tab")
    machine.wait_until(lambda: machine.screenshot().getpixel(CLOCK_CORNER) == FOCUS_FILL, "the clock marked again")
    machine.press("shift+tab")
    machine.wait_until(lambda: machine.screenshot().getpixel(DATE_ROW) == FOCUS_FILL, "System Date focused again")


# On the Advanced page and the forms it opens: the first row, which is the path row on a nested form, and the row under
# it, which is the form's first question there and Storage on the Advanced page; the help line under the page.
FIRST_ROW = (300, 133)
SECOND_ROW = (300, 169)
HELP_LINE = (50, 590, 830, 616)
# The rows and the help line, without the clock and the sensors.
PAGE_AND_HELP = (16, 82, 830, 620)


def test_the_path_row_of_a_nested_form_has_a_help_line_of_its_own_and_leads_back(state, power_on, tmp_path):
    machine = power_on()
    enter_setup(machine)
    machine.press_each("right", "right", box=LABELS)
    advanced = wait_for_tab(machine, ADVANCED_TAB).crop(LABELS).tobytes()

    # Processor: the focus starts on the path row, and the help line says what Enter on it does.
    machine.press_each("enter", box=LABELS)
    processor = machine.wait_until_still(PAGE_AND_HELP)
    processor.save(tmp_path / "path-row.png")
    assert processor.getpixel(FIRST_ROW) == FOCUS_FILL and processor.getpixel(SECOND_ROW) != FOCUS_FILL
    assert has_text(processor, HELP_LINE), "the path row's help line is empty"
    path_help = processor.crop(HELP_LINE).tobytes()

    # The help line follows the focus to the first question and back.
    machine.press("down")
    machine.wait_for_screen(lambda image: image.getpixel(SECOND_ROW) == FOCUS_FILL, "the first question focused")
    question = machine.wait_until_still(PAGE_AND_HELP)
    question.save(tmp_path / "question.png")
    assert has_text(question, HELP_LINE) and question.crop(HELP_LINE).tobytes() != path_help
    machine.press("up")
    machine.wait_for_screen(lambda image: image.getpixel(FIRST_ROW) == FOCUS_FILL, "the path row focused again")
    assert machine.wait_until_still(PAGE_AND_HELP).crop(HELP_LINE).tobytes() == path_help

    # Enter on the path row is the way back, to the Advanced page as it was.
    machine.press("enter")
    machine.wait_for_screen(lambda image: image.crop(LABELS).tobytes() == advanced, "the Advanced page again")

    # Storage's path row reads the same words, so they are the row's own and not the help of the row that opened the
    # form; Esc goes back too, to the row that opened it.
    machine.press_each("down", "enter", box=LABELS)
    storage = machine.wait_until_still(PAGE_AND_HELP)
    assert storage.getpixel(FIRST_ROW) == FOCUS_FILL
    assert storage.crop(HELP_LINE).tobytes() == path_help
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel(SECOND_ROW) == FOCUS_FILL and
                            image.getpixel(FIRST_ROW) != FOCUS_FILL, "the Advanced page with Storage focused")
    assert machine.wait_until_still(PAGE_AND_HELP).crop(HELP_LINE).tobytes() != path_help
