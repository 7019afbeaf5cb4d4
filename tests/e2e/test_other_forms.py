"""Forms that other drivers publish: a value entered in one is stored by that driver, and the board's "Setup" stays
as it was."""

from uuid import UUID

import pytest
from test_setup_pages import (DIALOG_TITLE, PROCESSOR_ROW, ROW_FOCUS, STILL_BOX, enter_setup, event_log, has_text,
                              is_shell, save_with_f10, setup_variable)

# Rows of the Advanced tab, counted from its first.
OVMF_PLATFORM_ROW = 12


def variable(state, wanted):
    return next((data for (name, _), data in state.variables.all().items() if name == wanted), None)


def open_advanced_row(machine, row):
    machine.press("right", "right")
    machine.wait_until_still(STILL_BOX)
    machine.press(*["down"] * row)
    machine.wait_until_still(STILL_BOX)
    before = machine.screenshot()
    machine.press("enter")
    machine.wait_for_change(before, STILL_BOX)
    machine.wait_until_still(STILL_BOX)


def test_a_resolution_chosen_in_ovmfs_form_is_stored_by_its_driver(state, power_on):
    machine = power_on()
    enter_setup(machine)
    setup_before = setup_variable(state)
    assert variable(state, "PlatformConfig") is None

    open_advanced_row(machine, OVMF_PLATFORM_ROW)
    # The resolution list: its second entry.
    machine.press("down", "enter")
    machine.wait_until_still(STILL_BOX)
    machine.press("down", "enter")
    machine.wait_until_still(STILL_BOX)
    # A list's choice is taken once the focus leaves its row.
    machine.press("up")
    machine.wait_until_still(STILL_BOX)
    _, listed = save_with_f10(machine, by_mouse=False)
    assert listed
    machine.power_off()

    stored = variable(state, "PlatformConfig")
    assert stored is not None
    # The driver keeps the width and height of the chosen mode first.
    assert (int.from_bytes(stored[0:4], "little"), int.from_bytes(stored[4:8], "little")) == (800, 600)
    assert setup_variable(state) == setup_before
    # Listed on the screen, but the stored log, which the operating system reads, keeps to the board's settings.
    assert not any("]->[" in line for line in event_log(state)), event_log(state)


# The network card's IPv4 form, on the same tab.
IPV4_ROW = 15
IPV4_CONFIG_GUID = UUID("5b446ed1-e30b-4faa-871a-3654eca36080")


def type_address_and_mask(machine):
    """Opens the card's IPv4 form and types a fixed address and its mask."""
    open_advanced_row(machine, IPV4_ROW)
    # "Configured" on; DHCP stays off, which shows the address fields.
    machine.press("down", "enter")
    machine.wait_until_still(STILL_BOX)
    machine.press("down", "down")
    machine.type("192.168.5.7")
    machine.press("down")
    machine.type("255.255.255.0")


def test_an_ipv4_address_typed_in_the_cards_form_is_listed_and_stored_by_its_driver(state, power_on):
    machine = power_on()
    enter_setup(machine)
    setup_before = setup_variable(state)

    type_address_and_mask(machine)
    machine.press("down")
    # F10 takes the address still being typed.
    machine.type("192.168.5.1")
    _, listed = save_with_f10(machine, by_mouse=False)
    assert listed
    machine.power_off()

    assert not any("Local" in line for line in event_log(state)), event_log(state)
    # The driver keeps its settings under the card's MAC address, beside those of the IPv6 driver.
    stored = state.variables.get("525400123456", IPV4_CONFIG_GUID)
    assert stored is not None
    assert bytes([192, 168, 5, 7]) in stored and bytes([192, 168, 5, 1]) in stored, stored.hex()
    assert setup_variable(state) == setup_before


# The colour of the text-mode message box that the IPv4 form's driver shows of its own accord.
DRIVER_MESSAGE_BLUE = (0, 0, 152)


def shows_driver_message(image):
    return any(colour == DRIVER_MESSAGE_BLUE for _, colour in image.getcolors(1_000_000))


def test_a_message_that_the_cards_driver_writes_over_the_page_goes_when_it_is_answered(state, power_on):
    machine = power_on()
    enter_setup(machine)
    type_address_and_mask(machine)
    # Without a gateway, "Save Changes and Exit" has the driver say "Invalid Gateway!" and wait for a key.
    machine.press("down", "down", "down", "enter")
    machine.wait_for_screen(shows_driver_message, "the driver's message")
    machine.press("enter")
    machine.wait_for_screen(lambda image: not shows_driver_message(image), "the page without the message")


# Forms of other drivers that rebuild their packages each time they are opened, in the order of the Advanced tab.
SECURE_BOOT_ROW, DRIVER_HEALTH_MANAGER_ROW, RAM_DISK_ROW = 8, 9, 10
# The path row over a form, its text beside the arrow; and the help line under the page.
PATH_ROW_TEXT = (50, 122, 600, 144)
HELP_LINE = (50, 592, 820, 614)


def shows_form_with_path(image):
    return is_shell(image) and has_text(image, PATH_ROW_TEXT) and has_text(image, HELP_LINE)


@pytest.mark.parametrize("first, second", [(SECURE_BOOT_ROW, DRIVER_HEALTH_MANAGER_ROW),
                                           (RAM_DISK_ROW, DRIVER_HEALTH_MANAGER_ROW)])
def test_a_driver_form_opened_after_another_that_rebuilt_its_package_has_its_path_and_the_tab_stays(
        state, power_on, first, second):
    machine = power_on()
    # These drivers rebuild their forms as setup opens; with no key waiting after the one DEL, setup has begun its
    # pages by then.
    machine.enter_setup()
    machine.wait_until_still(STILL_BOX)
    open_advanced_row(machine, first)
    assert shows_form_with_path(machine.screenshot())
    machine.press("esc")
    machine.wait_until_still(STILL_BOX)
    before = machine.screenshot()
    machine.press("down" if second > first else "up")
    machine.wait_for_change(before, STILL_BOX)
    machine.wait_until_still(STILL_BOX)
    before = machine.screenshot()
    machine.press("ret")
    machine.wait_for_change(before, STILL_BOX)
    image = machine.wait_until_still(STILL_BOX)
    assert shows_form_with_path(image)

    # Esc goes back to the tab rather than asking whether to leave setup, and the tab's own forms still open.
    machine.press("esc")
    image = machine.wait_until_still(STILL_BOX)
    assert is_shell(image) and not has_text(image, DIALOG_TITLE)
    machine.click(*PROCESSOR_ROW)
    machine.wait_for_screen(shows_form_with_path, "the Processor form")


# Forms whose drivers rebuild them as a link of theirs is followed: the certificate and VLAN forms. Each has a link on
# the first row under its path row.
TLS_ROW, VLAN_ROW = 11, 14
PATH_ROW_BAND = (700, 133)
ROWS_BELOW_PATH = range(150, 260)


def focused_row_top(image):
    return next((y for y in ROWS_BELOW_PATH if image.getpixel((PATH_ROW_BAND[0], y)) == ROW_FOCUS), None)


@pytest.mark.parametrize("row", [TLS_ROW, VLAN_ROW])
def test_back_from_a_form_whose_driver_rebuilt_its_forms_focuses_the_link_that_opened_it(state, power_on, row):
    machine = power_on()
    enter_setup(machine)
    open_advanced_row(machine, row)
    machine.press("down")
    image = machine.wait_until_still(STILL_BOX)
    link = focused_row_top(image)
    assert link is not None
    machine.settle_after(lambda: machine.press("ret"), STILL_BOX)
    # The path row had the focus when the rebuilt form came back, so that Enter went back again.
    image = machine.settle_after(lambda: machine.press("esc"), STILL_BOX)
    assert image.getpixel(PATH_ROW_BAND) != ROW_FOCUS
    assert focused_row_top(image) == link
