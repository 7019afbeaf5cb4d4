"""The fan page: a manual curve dragged with the pointer, and applied."""

PANEL = (0x2B, 0x2C, 0x2D)
MANUAL, APPLY = (844, 540), (644, 656)
POINT_AREA = (330, 250)
SECOND_POINT = (587, 383)  # the middle of the CPU fan's second manual point, from the board's defaults
POINT = (0x1C, 0xEC, 0xFE)
MOVED = (POINT_AREA[0] + 124 + 19, SECOND_POINT[1])  # beyond where a point at column 115 ends


def enter_setup(machine):
    machine.press_until("f2", lambda: "setup: values of" in machine.log, "setup to load the forms and their values")
    return machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")


def test_a_dragged_point_keeps_its_distance_and_is_applied(state, power_on):
    machine = power_on()
    enter_setup(machine)
    machine.press("f6")
    machine.wait_until_still()
    machine.click(*MANUAL)
    machine.wait_for_screen(lambda image: image.getpixel(SECOND_POINT) == POINT, "the manual curve's points")

    # Point 1 is at 20 degrees, so point 2 dropped at 23 goes to 25 degrees, column 124.
    machine.drag(SECOND_POINT, (POINT_AREA[0] + 115 + 10, SECOND_POINT[1]))
    machine.wait_for_screen(lambda image: image.getpixel(MOVED) == POINT, "the point five degrees from its neighbour")
    machine.click(*APPLY)
    machine.wait_until_still()
    # The applied curve is the fan's: the page opened again shows it.
    machine.press("esc")
    machine.wait_for_screen(lambda image: image.getpixel((20, 95)) == PANEL, "the dashboard")
    machine.press("f6")
    machine.wait_for_screen(lambda image: image.getpixel(MOVED) == POINT and image.getpixel(SECOND_POINT) != POINT,
                            "the applied curve")
