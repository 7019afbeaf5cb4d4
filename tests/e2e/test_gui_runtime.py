"""The GUI runtime on real firmware, without the pages."""

from tests.support.gui_stage import stage_volume

PANEL, WHITE, YELLOW = (0x2B, 0x2C, 0x2D), (255, 255, 255), (0xFF, 0xFF, 0x10)
SPINNER = (720, 560, 824, 664)


def test_it_draws_animates_follows_the_pointer_and_starts_again(state, power_on):
    state.write_flash(stage_volume())
    machine = power_on()
    for _ in range(2):
        machine.wait_for_log("stage: shown")
        screen = machine.wait_for_screen(lambda image: image.getpixel((5, 5)) == PANEL)
        assert screen.size == (1024, 768)
        assert YELLOW in {color for _, color in screen.crop((560, 100, 900, 200)).getcolors(100_000)}
        machine.wait_for_change(screen, SPINNER)
        for x, other in (100, 300), (300, 100):
            machine.move(x, 600)
            machine.wait_for_screen(lambda image: (image.getpixel((x + 4, 610)), image.getpixel((other + 4, 610))) == (WHITE, PANEL))
        machine.press("esc")
