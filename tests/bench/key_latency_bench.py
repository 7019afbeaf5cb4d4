"""A key's way to the screen as a user sees it, from sending the key to the first changed pixel of a screenshot: a
focus move in setup against one in OVMF's own text menu, on the same machine. OVMF's menu keeps to 640x480, whose
screenshots are quicker to take than setup's 1024x768, so the comparison leans to OVMF's side."""

import statistics
import tempfile
import time

from tests.support.aims import Aims
from tools.emulator import Machine, State

ROUNDS = 12
AIM = 1.1
# Setup's Main tab: the language and date rows, whose labels change with the focus and not with the clock.
SETUP_ROWS = (16, 365, 540, 440)
# The front page's grey, where its menu lies, and the whole screen, which nothing else changes.
OVMF_GREY = (152, 152, 152)
OVMF_MENU_SPOT = (5, 5)


def changed_after(machine, key, box):
    before = machine.screenshot().crop(box).tobytes()
    start = time.monotonic()
    machine.press(key, interval=0)
    while machine.screenshot().crop(box).tobytes() == before:
        if time.monotonic() - start > 10:
            raise TimeoutError(f"{key} changed nothing")
    return time.monotonic() - start


def median_latency(machine, box):
    """Down and Up in turn, each once the screen has settled."""
    times = []
    for round in range(ROUNDS):
        times.append(changed_after(machine, "down" if round % 2 == 0 else "up", box))
        machine.wait_until_still(box, seconds=0.5)
    return statistics.median(times[2:])  # The first moves may still fill caches.


def ovmf_menu(folder):
    with Machine(State(folder), launcher=False, flash=False, stick=False) as machine:
        machine.press_until("esc", lambda: machine.screenshot().getpixel(OVMF_MENU_SPOT) == OVMF_GREY, "OVMF's menu")
        machine.wait_until_still(seconds=1)
        return median_latency(machine, None)


def setup(folder):
    with Machine(State(folder)) as machine:
        machine.enter_setup()
        machine.wait_until_still(SETUP_ROWS, seconds=1)
        return median_latency(machine, SETUP_ROWS)


with tempfile.TemporaryDirectory() as ovmf_folder, tempfile.TemporaryDirectory() as setup_folder:
    ovmf, ours = ovmf_menu(ovmf_folder), setup(setup_folder)
aims = Aims()
aims.check(f"key to first changed pixel: OVMF's menu {ovmf * 1000:.0f} ms, setup {ours * 1000:.0f} ms: "
           f"{ours / ovmf:.2f} times", ours / ovmf, AIM)
aims.finish()
