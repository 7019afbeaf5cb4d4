"""Machine without QEMU: finding setup on screens drawn as the firmware draws them at the sizes that the board chooses,
and pacing keys for a guest that is slow to take them."""

import time

import pytest
from PIL import Image, ImageDraw

from tools.emulator.machine import ACCENT, Machine, setup_key_prompt

# Measured under QEMU: the top stroke of the logo, and the rule under the shell's tabs, as (left, top, right, bottom).
SCREENS = {
    (1024, 768): {"logo": (18, 9, 32, 14), "tabs": (16, 108, 562, 110)},  # ramfb
    (1024, 600): {"logo": (18, 7, 32, 9), "tabs": (16, 84, 474, 85)},  # the standard VGA
}


class ScreenOnly(Machine):
    """A machine without QEMU: its power-on screen names the setup keys from its third screenshot on, DEL opens setup on
    its dashboard once they are named, and F7 the advanced mode."""

    running = True

    def __init__(self, size):
        self.size = size
        self.keys = []
        self.screenshots = 0
        self.in_setup_since = None

    def press(self, *keys, interval=0):
        self.keys += keys
        if "delete" in keys and self.screenshots >= 3 and self.in_setup_since is None:
            self.in_setup_since = len(self.keys)

    def screenshot(self, save_as=None):
        self.screenshots += 1
        image = Image.new("RGB", self.size, (0x2B, 0x2C, 0x2D))
        draw = ImageDraw.Draw(image)
        if self.in_setup_since is None:
            if self.screenshots >= 3:
                draw.text(setup_key_prompt(self.size)[:2], "Please press DEL", (0x98, 0x98, 0x98))
            return image
        draw.rectangle(SCREENS[self.size]["logo"], ACCENT)
        if "f7" in self.keys[self.in_setup_since:]:
            draw.rectangle(SCREENS[self.size]["tabs"], ACCENT)
        return image


@pytest.mark.parametrize("size", SCREENS, ids=lambda size: "x".join(map(str, size)))
def test_setup_is_entered_with_one_del_at_the_prompt_and_its_advanced_mode_found_at_each_size(size):
    machine = ScreenOnly(size)
    assert not machine.in_setup()
    machine.enter_setup(advanced=False)
    assert machine.keys == ["delete"]
    assert machine.in_setup() and not machine.in_advanced_mode()

    machine = ScreenOnly(size)
    machine.enter_setup()
    assert machine.keys == ["delete", "f7"]
    assert machine.in_advanced_mode()


class SlowGuest(Machine):
    """Draws a key's effect a second after it was sent, longer than the screen must stay still to look settled, and of
    the keys that wait together takes only the first, as setup does."""

    running = True
    DELAY = 1.0

    def __init__(self):
        self.waiting = []
        self.taken = 0

    def press(self, *keys, interval=0):
        self.waiting += [time.monotonic()] * len(keys)

    def screenshot(self, save_as=None):
        if self.waiting and time.monotonic() - self.waiting[0] >= self.DELAY:
            self.waiting.clear()
            self.taken += 1
        return Image.new("RGB", (64, 48), (self.taken * 40, 0, 0))


def test_each_key_waits_until_a_slow_guest_has_taken_the_one_before():
    guest = SlowGuest()
    guest.press_each("down", "down")
    assert guest.taken == 2
