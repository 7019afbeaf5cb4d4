"""The GUI runtime on real firmware, without the pages."""

import pytest

from tests.support.gui_stage import stage_volume

PANEL, WHITE, YELLOW = (0x2B, 0x2C, 0x2D), (255, 255, 255), (0xFF, 0xFF, 0x10)


# The stage is laid out for 1024x768 and scaled down to the height of the screen.
@pytest.mark.parametrize("display, height", [("ramfb", 768), ("VGA", 600)])
def test_it_draws_animates_follows_the_pointer_and_starts_again(state, power_on, display, height):
    def y(design):
        return design * height // 768

    state.write_flash(stage_volume())
    machine = power_on(display=display)
    for _ in range(2):
        machine.wait_for_log("stage: shown")
        screen = machine.wait_for_screen(lambda image: image.getpixel((5, 5)) == PANEL)
        assert screen.size == (1024, height)
        assert YELLOW in {color for _, color in screen.crop((560, y(100), 900, y(200))).getcolors(100_000)}
        machine.wait_for_change(screen, (720, y(560), 824, y(664)))
        for x, other in (100, 300), (300, 100):
            machine.move(x, y(600))
            machine.wait_for_screen(
                lambda image: (image.getpixel((x + 4, y(600) + 10)), image.getpixel((other + 4, y(600) + 10))) == (WHITE, PANEL)
            )
        machine.press("esc")
