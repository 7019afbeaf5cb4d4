"""Forms that other drivers publish: a value entered in one is stored by that driver, and the board's "Setup" stays
as it was."""

from test_setup_pages import STILL_BOX, enter_setup, save_with_f10, setup_variable

# Rows of the Advanced tab, counted from its first.
OVMF_PLATFORM_ROW = 12


def variable(state, wanted):
    return next((data for (name, _), data in state.variables.all().items() if name == wanted), None)


def test_a_resolution_chosen_in_ovmfs_form_is_stored_by_its_driver(state, power_on):
    machine = power_on()
    enter_setup(machine)
    setup_before = setup_variable(state)
    assert variable(state, "PlatformConfig") is None

    machine.press("right", "right")
    machine.wait_until_still(STILL_BOX)
    machine.press(*["down"] * OVMF_PLATFORM_ROW)
    machine.wait_until_still(STILL_BOX)
    before = machine.screenshot()
    machine.press("enter")
    machine.wait_for_change(before, STILL_BOX)
    machine.wait_until_still(STILL_BOX)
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
