"""The fan page: a manual curve dragged with the pointer, applied, saved, and kept by the fan after a reset."""

from tools.emulator.variables import parse

SETUP_GUID = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
PANEL = (0x2B, 0x2C, 0x2D)
MANUAL, APPLY = (667, 590), (692, 680)
STANDARD_KNOB = (329, 583)
PLOT = (350, 270)  # inside the chart, clear of the grid and the curves
SECOND_FAN, DC, FAN_STOP = (190, 327), (775, 214), (774, 604)
FAN_STOP_BOX = (769, 599)  # inside the box, beside the tick
POINT_AREA = (325, 244)
POINT = (0x1C, 0xEC, 0xFE)
# The middle of the CPU fan's second manual point, from the board's defaults (50 degrees, 50 percent).
SECOND_POINT = (POINT_AREA[0] + 247 + 10, POINT_AREA[1] + 123 + 10)
MOVED = (POINT_AREA[0] + 124 + 10, SECOND_POINT[1])  # where a point dropped at column 115 ends


def enter_setup(machine, since=0):
    machine.press_at_prompt("f2")
    machine.wait_until(lambda: "setup: values of" in machine.log[since:], "setup to load its values")
    return machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")


def drag_second_point_and_apply(machine):
    """Point 1 is at 20 degrees, so point 2 dropped at 23 goes to 25 degrees, column 124."""
    machine.press("f6")
    machine.wait_until_still()
    machine.click(*MANUAL)
    machine.wait_for_screen(lambda image: image.getpixel(SECOND_POINT) == POINT, "the manual curve's points")
    machine.drag(SECOND_POINT, (POINT_AREA[0] + 115 + 10, SECOND_POINT[1]))
    machine.wait_for_screen(lambda image: image.getpixel(MOVED) == POINT, "the point five degrees from its neighbour")
    machine.click(*APPLY)
    machine.wait_until_still()


def test_a_dragged_curve_is_applied_saved_and_kept_after_a_reset(state, power_on):
    machine = power_on()
    enter_setup(machine)
    drag_second_point_and_apply(machine)
    # The applied curve is the fan's: the page opened again shows it.
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")
    machine.press("f6")
    machine.wait_for_screen(lambda image: image.getpixel(MOVED) == POINT and image.getpixel(SECOND_POINT) != POINT,
                            "the applied curve")
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")
    machine.press("f10")
    machine.wait_until_still((0, 229, 830, 600))
    since = len(machine.log)
    machine.press("ret")
    machine.wait_for_reset()

    # The next start programs the fan from what was saved, and the page shows that curve.
    enter_setup(machine, since)
    machine.press("f6")
    machine.wait_for_screen(lambda image: image.getpixel(MOVED) == POINT, "the saved curve")
    machine.power_off()
    fans = state.variables.get("Sylfa", SETUP_GUID)
    assert (fans[0], fans[1], fans[7]) == (3, 3, 25)


def test_an_unknown_stored_profile_opens_as_standard_and_the_fan_list_dims_the_chart(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.power_off()
    records, _ = parse(state.variables.path.read_bytes())
    record = next(record for record in records if record.key[0] == "Sylfa")
    fans = bytearray(record.data)
    fans[1] = 9
    state.variables.set("Sylfa", fans, SETUP_GUID, record.attributes)

    machine = power_on()
    enter_setup(machine)
    machine.press("f6")
    screen = machine.wait_for_screen(lambda image: image.getpixel(STANDARD_KNOB) == POINT, "the standard profile chosen")

    # While the list of fans has the focus, the chart is dimmed; choosing a fan moves on to its profile.
    plot = screen.getpixel(PLOT)
    machine.press("tab")
    machine.wait_for_screen(lambda image: image.getpixel(PLOT) != plot, "the dimmed chart")
    machine.press("ret")
    machine.wait_for_screen(lambda image: image.getpixel(PLOT) == plot and image.getpixel(STANDARD_KNOB) == POINT,
                            "the chart and its profile again")


def test_a_chassis_fan_turned_to_dc_with_its_fan_stop_is_saved(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.press("f6")
    machine.wait_until_still()
    machine.click(*SECOND_FAN)
    machine.click(*DC)
    machine.click(*MANUAL)
    machine.wait_for_screen(lambda image: image.getpixel(FAN_STOP_BOX) != PANEL, "the fan-stop option")
    machine.click(*FAN_STOP)
    machine.wait_for_screen(lambda image: image.getpixel(FAN_STOP_BOX) == POINT, "the fan stop switched on")
    machine.click(*APPLY)
    machine.wait_until_still()
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")
    machine.press("f10")
    machine.wait_until_still((0, 229, 830, 600))
    machine.press("ret")
    machine.wait_for_reset()
    machine.power_off()
    chassis = state.variables.get("Sylfa", SETUP_GUID)[18:36]
    assert (chassis[0], chassis[1], chassis[15]) == (2, 3, 1)
