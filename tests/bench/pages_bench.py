"""What the setup pages cost under QEMU, in units of one bare full-screen blend and Blt timed by the same driver in
the same run. With the bench switch set, the driver writes to the debug log how long each key took to reach the
screen, each frame of an animation, and what its heap holds."""

import re
import statistics
import tempfile
import time
import uuid

from tests.support.aims import Aims
from tools.emulator import Machine, State

RUNS = 3
BENCH_SWITCH = "BrixBench", uuid.UUID("0691a711-0a8f-4f03-8032-de0333dd790f")
NON_VOLATILE_BOOT_ONLY = 3
# In frames, each against the bare frame that the driver timed right after it; memory in MiB, its growth in KiB.
# The caches of pictures and strings still hold about a kilobyte more after the first round of tabs; one block of the
# smallest size class kept by each tab change would come to over 6 KiB.
AIMS = {"DEL to the first whole frame": 100, "F7 to the advanced mode": 10, "focus move": 1, "opening a tab": 10,
        "opening a submenu": 10, "animation frame": 2, "peak heap in setup": 96, "heap growth over 200 tab changes": 4}
# Where the tabs are: MyShelf, Main, Tuning, Advanced, Monitor, Boot, Tool and Exit.
TABS = [(56, 92), (127, 92), (192, 92), (275, 92), (362, 92), (430, 92), (485, 92), (537, 92)]
# The labels of the Main tab: unlike the values column, they do not tick with the clock.
LABELS = (16, 82, 540, 580)
CLICK_SETTLES = 0.2
FOCUS_MOVES = ["down", "down", "down", "up", "up", "up"]


def microseconds(machine, what):
    return int(machine.wait_for_log(rf"bench: {what}: (\d+) us").group(1))


def timed_answer(machine, what="input to frame"):
    """Frames from reading an input to the frame that shows its answer, and the heap then, in bytes."""
    time = microseconds(machine, what)
    heap = int(machine.wait_for_log(r"bench: heap: (\d+) bytes").group(1))
    return time / microseconds(machine, "bare frame"), heap


def timed_key(machine, key):
    machine.press(key)
    return timed_answer(machine)


def timed_click(machine, spot):
    """As timed_key. A click may bring more than one frame: only the first is taken."""
    machine.click(*spot)
    answer = timed_answer(machine)
    time.sleep(CLICK_SETTLES)
    machine.find_in_log(r"\Z")
    return answer


def animation_frames(log):
    """In frames, each against the bare frame timed last before it."""
    frames, frame = [], None
    for what, time in re.findall(r"bench: (animation|bare) frame: (\d+) us", log):
        if what == "bare":
            frame = int(time)
        elif frame:
            frames.append(int(time) / frame)
    return frames


def one_run(changes):
    """The figures of one visit to setup; `changes` tab changes for the heap's growth."""
    with tempfile.TemporaryDirectory() as folder:
        state = State(folder)
        state.variables.set(BENCH_SWITCH[0], b"\x01", guid=BENCH_SWITCH[1], attributes=NON_VOLATILE_BOOT_ONLY)
        with Machine(state) as machine:
            # As a user would: when the prompt shows, not while the board still connects its devices.
            machine.wait_for_log("boot manager: devices connected")
            machine.enter_setup(advanced=False)
            figures = {"DEL to the first whole frame": [timed_answer(machine, "setup key to frame")[0]]}
            # The advanced mode, whose Main tab lists the language, date and time. Setup builds it after its first
            # frame, long before a user could press F7.
            machine.wait_for_log("setup: the advanced shell is ready")
            machine.find_in_log(r"\Z")  # past what setup timed before F7
            figures["F7 to the advanced mode"] = [timed_key(machine, "f7")[0]]
            machine.wait_until(machine.in_advanced_mode, "the advanced mode")
            machine.wait_until_still(LABELS)
            machine.find_in_log(r"\Z")
            start = len(machine.log)
            figures["focus move"] = [timed_key(machine, key)[0] for key in FOCUS_MOVES]
            # The focus moves are back on the language; Security, a submenu, is three rows down.
            for _ in range(3):
                timed_key(machine, "down")
            submenus = []
            for _ in range(3):
                submenus.append(timed_key(machine, "enter")[0])
                timed_key(machine, "esc")
            figures["opening a submenu"] = submenus
            figures["opening a tab"] = [timed_key(machine, key)[0] for key in ["right"] * 3 + ["left"] * 3]
            figures["animation frame"] = animation_frames(machine.log[start:])

            # By mouse, since a click names its tab whatever has the focus.
            rounds = [[timed_click(machine, tab)[1] for tab in TABS] for _ in range(1 + changes // len(TABS))]
            peak = int(re.findall(r"peak (\d+) bytes", machine.log)[-1])
    scaled = {what: statistics.median(values) for what, values in figures.items()}
    scaled["peak heap in setup"] = peak / 1024 / 1024
    if changes:
        # The first round builds the pages and fills the caches. On each tab the heap is compared with itself, and the
        # median of the tabs leaves out what a picture cache or an animation holds for a while.
        growth = statistics.median(last - first for first, last in zip(rounds[1], rounds[-1]))
        scaled["heap growth over 200 tab changes"] = growth / 1024 * 200 / (changes - len(TABS))
    return scaled


runs = [one_run(changes=25 * len(TABS) if run == 0 else 0) for run in range(RUNS)]
aims = Aims()
for what, aim in AIMS.items():
    values = [figures[what] for figures in runs if what in figures]
    unit = {"peak heap in setup": " MiB", "heap growth over 200 tab changes": " KiB"}.get(what, " frames")
    # Each run is held to the aim, as each is printed.
    aims.check(f"{what}: " + ", ".join(f"{value:.2f}" for value in values) + unit, max(values), aim)
aims.finish()
