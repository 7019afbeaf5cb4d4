"""A running machine that a test operates as a user would."""

import re
import subprocess
import tempfile
import time
from pathlib import Path

from tools.emulator.board import qemu_command
from tools.emulator.kvm import has_kvm
from tools.emulator.qmp import Qmp

# Only a failing test ever waits this long.
TIMEOUT = 90
POLL_INTERVAL = 0.05
# Setup takes one key in each pass of its loop and drops the repeats of it that wait behind it, as those of a held key,
# so keys come at a human pace.
KEY_INTERVAL = 0.12 if has_kvm() else 0.25
# The tablet is read on the firmware's 10 ms timer, and QEMU merges the reports that wait.
POINTER_INTERVAL = 0.04
TABLET_RANGE = 0x8000
# Setup lays its pages out for this size and scales them to the screen's, each axis on its own.
DESIGN_SIZE = (1024, 768)
# Setup's accent colour: in its logo at the top left of every page, and under the shell's current tab. The places are
# the middles of the strokes in the layout, so that they stay inside them once scaled.
ACCENT = (0x1C, 0xEC, 0xFE)
SETUP_LOGO = (25, 11)
SHELL_TAB_MARK = (300, 109)
# The power-on screen's line that names the setup keys, on a 1024x768 screen. It is centred a fixed height above the
# bottom edge, and a large screen has none.
SETUP_KEY_PROMPT = (300, 688, 724, 708)

KEY_ALIASES = {"enter": "ret", "space": "spc", "del": "delete", "pageup": "pgup", "pagedown": "pgdn"}
PUNCTUATION = {"`~": "grave_accent", "-_": "minus", "=+": "equal", "[{": "bracket_left", "]}": "bracket_right",
               "\\|": "backslash", ";:": "semicolon", "'\"": "apostrophe", ",<": "comma", ".>": "dot", "/?": "slash",
               " ": "spc", "\n": "ret", "\t": "tab"} | {pair: pair[0] for pair in "1! 2@ 3# 4$ 5% 6^ 7& 8* 9( 0)".split()}


def scaled(point, size):
    """Where a point of setup's layout lands on a screen of `size`."""
    return tuple(value * length // design for value, length, design in zip(point, size, DESIGN_SIZE))


def setup_key_prompt(size):
    """Where the power-on screen names the setup keys on a screen of `size`."""
    shift_x, shift_y = (size[0] - DESIGN_SIZE[0]) // 2, size[1] - DESIGN_SIZE[1]
    left, top, right, bottom = SETUP_KEY_PROMPT
    return left + shift_x, top + shift_y, right + shift_x, bottom + shift_y


def shows_accent(image, point):
    """Whether the accent is at a point of the layout, or at a pixel beside it: scaling rounds either way."""
    x, y = scaled(point, image.size)
    return ACCENT in (image.getpixel((x + dx, y + dy)) for dx in (-1, 0, 1) for dy in (-1, 0, 1))


def key_for(character):
    """What types a character on a US keyboard."""
    for (plain, *shifted), key in PUNCTUATION.items():
        if character == plain:
            return key
        if character in shifted:
            return f"shift+{key}"
    return f"shift+{character.lower()}" if character.isupper() else character


class Machine:
    """Powers on at once, and off at the end of a `with`. The options are those of qemu_command.

    Boxes on the screen are (left, top, right, bottom); screenshots are Pillow images.
    """

    def __init__(self, state, *, extra=(), **options):
        self.state = state
        self._scratch = tempfile.TemporaryDirectory()  # Also because a socket's path must be short.
        self._log_position = 0
        socket = Path(self._scratch.name) / "qmp"
        state.log.write_bytes(b"")
        self._process = subprocess.Popen(qemu_command(state, qmp=socket, extra=["-display", "none", *extra], **options),
                                         stdin=subprocess.DEVNULL)
        try:
            self.qmp = self.wait_until(lambda: self._connect(socket), "QEMU to start")
        except BaseException:
            self.power_off()  # nobody else holds the machine yet
            raise

    @staticmethod
    def _connect(socket):
        try:
            return Qmp(socket)
        except (FileNotFoundError, ConnectionRefusedError):
            return None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.power_off()

    # Power

    @property
    def running(self):
        return self._process.poll() is None

    def power_off(self):
        self._process.kill()  # Like pulling the plug: what the guest wrote has reached the files.
        self._process.wait()
        self._scratch.cleanup()

    def reset(self):
        self.qmp.call("system_reset")
        self.wait_for_reset()

    def wait_for_reset(self):
        """Waits for a reset that no earlier call has seen."""
        self.wait_until(lambda: self.qmp.call("query-status") and "RESET" in self.qmp.events, "a reset")
        self.qmp.events.clear()

    def wait_for_power_off(self):
        self._process.wait(TIMEOUT)

    # Waiting

    def wait_until(self, condition, what="a condition", timeout=TIMEOUT):
        """Returns the first true result of `condition()`."""
        deadline = time.monotonic() + timeout
        while True:
            was_running = self.running
            if result := condition():
                return result
            if not was_running or time.monotonic() > deadline:
                problem = "Timed out" if was_running else "QEMU ended while"
                raise TimeoutError(f"{problem} waiting for {what}. The debug log ends:\n{self.log[-1500:]}")
            time.sleep(POLL_INTERVAL)

    @property
    def log(self):
        return self.state.log.read_text(errors="replace")

    def find_in_log(self, pattern):
        """The first match of a regular expression after the previous match, or None."""
        match = re.compile(pattern).search(self.log, self._log_position)
        if match:
            self._log_position = match.end()
        return match

    def wait_for_log(self, pattern, timeout=TIMEOUT):
        return self.wait_until(lambda: self.find_in_log(pattern), f"{pattern!r} in the log", timeout)

    # Screen

    def screenshot(self, save_as=None):
        from PIL import Image  # Here, so that ./dev run does not wait for it.

        dump = Path(self._scratch.name) / "screen.ppm"
        self.qmp.call("screendump", filename=str(dump))
        with Image.open(dump) as file:
            image = file.convert("RGB")
        if save_as:
            image.save(save_as)
        return image

    def wait_for_screen(self, accepts, what="a screen", timeout=TIMEOUT):
        """Returns the first screenshot for which `accepts(screenshot)` is true."""
        return self.wait_until(lambda: accepts(image := self.screenshot()) and image, what, timeout)

    def wait_for_change(self, before, box=None):
        old = before.crop(box).tobytes()
        return self.wait_for_screen(lambda image: image.crop(box).tobytes() != old, "the screen to change")

    def wait_until_still(self, box=None, seconds=3 * KEY_INTERVAL):
        """Waits for animations to end. Leave clocks and sensor readings out of `box`.

        A screen that has not begun to change is still too, for the guest of a busy host may not have taken the last
        input yet: `settle_after` waits for the change first."""
        last = {"pixels": None, "since": 0}

        def is_still(image):
            if (pixels := image.crop(box).tobytes()) != last["pixels"]:
                last.update(pixels=pixels, since=time.monotonic())
            return time.monotonic() - last["since"] >= seconds

        return self.wait_for_screen(is_still, "the screen to settle")

    def settle_after(self, action, box=None):
        """Does `action()`, then waits until `box` has changed and settled again: the input has been taken."""
        before = self.screenshot()
        action()
        self.wait_for_change(before, box)
        return self.wait_until_still(box)

    # Setup

    def press_at_prompt(self, key):
        """Presses a power-on key once, when the power-on screen asks for the setup key, as a person does: no key is
        left waiting when what it opens starts."""
        self.wait_for_screen(lambda image: len(image.crop(setup_key_prompt(image.size)).getcolors(100_000)) > 1,
                             "the setup key's prompt")
        self.press(key)

    def enter_setup(self, advanced=True):
        """Presses DEL once at the prompt and waits for setup; then, when it opened on the dashboard and `advanced` is
        asked for, F7 once."""
        self.press_at_prompt("delete")
        self.wait_until(self.in_setup, "setup")
        if advanced and not self.in_advanced_mode():
            self.press("f7")
            self.wait_until(self.in_advanced_mode, "the advanced mode")

    def in_setup(self):
        return shows_accent(self.screenshot(), SETUP_LOGO)

    def in_advanced_mode(self):
        return shows_accent(self.screenshot(), SHELL_TAB_MARK)

    # Keyboard

    def _send(self, *events):
        self.qmp.call("input-send-event", events=[{"type": kind, "data": data} for kind, data in events])

    def press(self, *keys, interval=KEY_INTERVAL):
        """Presses keys in turn, `interval` seconds apart. They have QEMU's names, and "ctrl+alt+delete" is a
        combination."""
        for key in keys:
            codes = [{"type": "qcode", "data": KEY_ALIASES.get(name, name)} for name in key.split("+")]
            self._send(*[("key", {"down": True, "key": code}) for code in codes],
                       *[("key", {"down": False, "key": code}) for code in reversed(codes)])
            time.sleep(interval)

    def press_each(self, *keys, box=None):
        """Presses keys in turn, each once the one before has changed `box` and it has settled. Setup drops the
        repeats of a key that piled up while it drew, so equal keys sent at a fixed pace merge when the guest is slow."""
        for key in keys:
            self.settle_after(lambda: self.press(key), box)

    def type(self, text):
        self.press(*map(key_for, text))

    def press_until(self, key, condition, what="a key to take effect"):
        """Taps a key until `condition()` is true, as one does where nothing shows when the key is read."""
        return self.wait_until(lambda: condition() or self.press(key), what)

    # Pointer

    def move(self, x, y):
        def axis(name, pixel, length):
            return "abs", {"axis": name, "value": (2 * pixel + 1) * TABLET_RANGE // (2 * length)}

        width, height = self.screenshot().size
        self._send(axis("x", x, width), axis("y", y, height))
        time.sleep(POINTER_INTERVAL)

    def set_button(self, down, button="left"):
        self._send(("btn", {"down": down, "button": button}))
        time.sleep(POINTER_INTERVAL)

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.set_button(True, button)
        self.set_button(False, button)

    def drag(self, start, end, steps=8):
        self.move(*start)
        self.set_button(True)
        for step in range(1, steps + 1):
            self.move(*(a + (b - a) * step // steps for a, b in zip(start, end)))
        self.set_button(False)

    def scroll(self, notches):
        """Turns the wheel: down for a positive number."""
        for _ in range(abs(notches)):
            for down in (True, False):
                self.set_button(down, "wheel-down" if notches > 0 else "wheel-up")

    def unplug_stick(self):
        self.qmp.call("device_del", id="stick")
