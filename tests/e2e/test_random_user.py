"""A seeded random user in the graphical setup: keys, clicks, drags and wheel turns, after which setup still answers and
the firmware never stopped on an exception. BRIX_RANDOM_SEED and BRIX_RANDOM_INPUTS choose the run."""

import os
import random

KEYS = ["up", "down", "left", "right", "pageup", "pagedown", "home", "end", "tab", "enter", "esc", "spc", "backspace",
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "delete", "1", "a", "minus",
        "shift+equal", "shift+tab"]
# Where dialogs open, in the middle of the screen.
DIALOG_BAND = (0, 230, 1024, 580)
# A firmware that faults prints this on its debug console and stops.
EXCEPTION = "!!!! X64 Exception"


def wander(machine, rng, count):
    width, height = machine.screenshot().size
    for _ in range(count):
        kind = rng.choices(["key", "click", "drag", "wheel"], weights=[60, 25, 8, 7])[0]
        spot = (rng.randrange(width), rng.randrange(height))
        if kind == "key":
            machine.press(rng.choice(KEYS))
        elif kind == "click":
            machine.click(*spot)
        elif kind == "drag":
            machine.drag(spot, (rng.randrange(width), rng.randrange(height)), steps=3)
        else:
            machine.move(*spot)
            machine.scroll(rng.choice([-2, -1, 1, 2]))
        assert EXCEPTION not in machine.log


def test_setup_still_answers_after_a_random_session(state, power_on):
    seed = int(os.environ.get("BRIX_RANDOM_SEED", "1"))
    count = int(os.environ.get("BRIX_RANDOM_INPUTS", "150"))
    machine = power_on()
    machine.enter_setup(advanced=False)
    wander(machine, random.Random(seed), count)

    # It may have been left, or the machine reset: DEL brings it back, and Esc closes a dialog that hides the logo.
    # Then Esc opens or closes a dialog, or F7 leaves the dashboard, where Esc does nothing.
    keys = iter(["esc", "delete"] * 200)
    machine.wait_until(lambda: machine.in_setup() or machine.press(next(keys)), "setup")
    assert any(answers(machine, key) for key in ["esc", "f7", "esc"]), f"seed {seed}"
    assert EXCEPTION not in machine.log, f"seed {seed}"


def answers(machine, key):
    before = machine.screenshot().crop(DIALOG_BAND).tobytes()
    machine.press(key)
    try:
        machine.wait_until(lambda: machine.screenshot().crop(DIALOG_BAND).tobytes() != before,
                           f"{key} to change the screen", timeout=10)
        return True
    except TimeoutError:
        return False
