"""Power-on to the operating system: the logo, the hot keys, the boot password and the boot options, as a person and an
operating system see them."""

import hashlib
import struct
import uuid
import zlib

import pytest

ACCENT = (0x1C, 0xEC, 0xFE)  # The logo's mark.
PROMPT_GREY = (0x98, 0x98, 0x98)
PASSWORD_BLUE = (0, 0, 0x98)  # The background of the text console's boxes.
PASSWORDS = "KWOQBXSetup", uuid.UUID("c811fa38-42c8-4579-a9bb-60e94eddfb34")
PASSWORD_ITERATIONS = 10_000
NATIVE_RESOLUTION_LOGO = 2
TEXT_LOGO_HEIGHT = 3 * 19


def colours(screen):
    return {colour for _, colour in screen.getcolors(1 << 22) or []}


def shows_logo(screen):
    return ACCENT in colours(screen)


def colour_box(screen, colour):
    """Where the colour is drawn, if anywhere: left, top, right, bottom."""
    from PIL import ImageChops

    masks = [
        band.point(lambda value, want=want: 255 if value == want else 0) for band, want in zip(screen.split(), colour)
    ]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2]).getbbox()


def accent_box(screen):
    """Where the logo's mark is drawn, if anywhere."""
    return colour_box(screen, ACCENT)


def lost_the_large_logo(screen):
    """At most the small logo is left, three rows of text high, at the top of the text screen."""
    box = accent_box(screen)
    return box is None or (box[3] - box[1] <= TEXT_LOGO_HEIGHT and box[1] < screen.height // 4)


def started(machine):
    """The number of the boot option that the test loader was started as."""
    return int(machine.wait_for_log(r"loader: started as Boot([0-9A-F]{4})").group(1), 16)


@pytest.fixture
def two_disks(state, power_on, boot_disk):
    """Two disks with a loader each, and their options' numbers in boot order, as the board made them."""
    disks = [boot_disk("one"), boot_disk("two")]
    with power_on(disks=disks) as machine:
        started(machine)
    options = state.variables.boot_options()
    return disks, [number for number, name in options.items() if "HARDDISK" in name]


def password_record(user="", administrator="", salt=bytes([0x5B, 1, 2, 3, 4, 5, 6, 7])):
    def field(text):
        if not text:
            return bytes(40)
        return salt + hashlib.pbkdf2_hmac("sha256", text.upper().encode("utf-16-le"), salt, PASSWORD_ITERATIONS, 32)

    return field(user) + field(administrator) + bytes([NATIVE_RESOLUTION_LOGO])


def test_the_logo_and_its_prompt_show_until_the_timeout_then_the_disk_boots(state, power_on, boot_disk):
    state.variables.set("Timeout", struct.pack("<H", 2))
    machine = power_on(disks=[boot_disk()])
    logo = machine.wait_for_screen(shows_logo, "the logo")
    assert PROMPT_GREY in colours(logo)
    number = started(machine)

    # The loader has the keyboard and the screen.
    machine.type("ok")
    machine.wait_for_log("loader: key o")
    machine.wait_for_log("loader: key k")
    machine.wait_for_screen(lambda screen: not shows_logo(screen) and screen.getbbox(), "the loader's text")
    machine.power_off()
    assert number == next(iter(state.variables.boot_options()))


def test_boot_next_goes_first_once_and_the_order_follows(state, power_on, two_disks):
    disks, (first, second) = two_disks
    state.variables.set("BootNext", struct.pack("<H", second))
    machine = power_on(disks=disks)
    assert started(machine) == second
    machine.press("esc")  # The loader returns, and the firmware goes on with the order.
    assert started(machine) == first
    machine.power_off()
    assert state.variables.get("BootNext") is None


@pytest.mark.parametrize("right_crc", [True, False], ids=["its option", "a changed option"])
def test_a_hot_key_boots_the_option_it_was_made_for(state, power_on, two_disks, right_crc):
    disks, (first, second) = two_disks
    option = state.variables.get(f"Boot{second:04X}")
    crc = zlib.crc32(option) ^ (0 if right_crc else 1)
    # One key, F5 (scan code 0x0F), in the padded layout of the tools that write these variables.
    state.variables.set("Key0007", struct.pack("<IIHH", 1 << 30, crc, second, 0) + struct.pack("<HH", 0x0F, 0))
    state.variables.set("Timeout", struct.pack("<H", 5))
    machine = power_on(disks=disks)
    machine.wait_for_screen(shows_logo, "the logo")
    for _ in range(4):
        machine.press("f5")
    assert started(machine) == (second if right_crc else first)


def test_tab_trades_the_logo_for_the_text_screen_and_the_boot_goes_on(state, power_on, boot_disk):
    state.variables.set(PASSWORDS[0], password_record(), guid=PASSWORDS[1])  # the logo at native resolution
    state.variables.set("Timeout", struct.pack("<H", 4))
    machine = power_on(disks=[boot_disk()])
    machine.wait_for_screen(shows_logo, "the logo")
    machine.press("tab")
    machine.wait_for_screen(lambda screen: lost_the_large_logo(screen) and shows_logo(screen), "the small logo")
    assert not machine.find_in_log("loader: started")
    started(machine)


@pytest.mark.parametrize("key", ["delete", "f2", "f8"])
def test_setup_and_boot_menu_keys_stop_the_boot(state, power_on, boot_disk, key):
    state.variables.set("Timeout", struct.pack("<H", 5))
    machine = power_on(disks=[boot_disk()])
    logo = machine.wait_for_screen(shows_logo, "the logo")
    machine.press(key)
    machine.wait_for_change(logo)
    # The dashboard's fans and clock keep moving; its logo corner settles, as does the boot menu over the logo.
    machine.wait_until_still(box=(0, 0, 180, 40))
    assert not machine.find_in_log("loader: started")


def test_the_boot_password_is_asked_and_a_wrong_one_costs_an_attempt(state, power_on, boot_disk):
    state.variables.set(PASSWORDS[0], password_record(user="Pass1"), guid=PASSWORDS[1])
    machine = power_on(disks=[boot_disk()])
    prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("wrong\n")
    machine.wait_for_change(prompt)  # "Invalid Password", until Enter
    machine.press("enter")
    machine.type("pass1\n")  # in other case
    started(machine)


@pytest.mark.parametrize("asked_for", ["boot", "setup"])
def test_the_password_box_is_centred_on_the_screen(state, power_on, boot_disk, asked_for):
    # The setup password is asked for after the logo has set the display to its native resolution.
    passwords = {"user": "Pass1"} if asked_for == "boot" else {"administrator": "Pass1"}
    state.variables.set(PASSWORDS[0], password_record(**passwords), guid=PASSWORDS[1])
    state.variables.set("Timeout", struct.pack("<H", 5))
    machine = power_on(disks=[boot_disk()])
    if asked_for == "setup":
        machine.wait_for_screen(shows_logo, "the logo")
        machine.press_until("delete", lambda: PASSWORD_BLUE in colours(machine.screenshot()), "the password box")
    machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.wait_until_still()
    prompt = machine.screenshot()
    left, top, right, bottom = colour_box(prompt, PASSWORD_BLUE)
    # Within a text cell of the middle, both ways.
    assert abs(left + right - prompt.width) <= 2 * 8
    assert abs(top + bottom - prompt.height) <= 2 * 19
