"""What the GUI runtime's frames cost, against a bare full-screen blend and Blt in the same guest."""

import re
import tempfile

from tests.support.aims import Aims
from tests.support.gui_stage import stage_volume
from tools.emulator import Machine, State

AIMS = {"focus move": 1, "text redrawn": 1, "slide frame": 2, "fade frame": 2, "new page": 10}

with tempfile.TemporaryDirectory() as folder:
    state = State(folder)
    state.write_flash(stage_volume())
    with Machine(state) as machine:
        machine.wait_for_log("stage: shown")
        machine.press("f2")
        machine.wait_for_log("stage: timed")
        times = {what: int(micros) for what, micros in re.findall(r"stage: (.+): (\d+) us", machine.log)}

frame = times.pop("bare frame")
print(f"one frame: {frame / 1000:.1f} ms")
aims = Aims()
for what, micros in times.items():
    if what in AIMS:
        aims.check(f"{what}: {micros / frame:.2f} frames", micros / frame, AIMS[what])
    else:
        print(f"{what}: {micros / frame:.2f} frames")
for what in AIMS.keys() - times.keys():
    aims.check(f"{what}: not timed", float("inf"), AIMS[what])
aims.finish()
