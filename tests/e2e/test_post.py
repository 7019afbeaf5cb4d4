"""Power-on to the operating system: the logo, the hot keys, the boot password and the boot options, as a person and an
operating system see them."""

import hashlib
import struct
import uuid
import zlib

import pytest

from tests.e2e.test_setup_pages import BOOT_TAB, DIALOG_TITLE, LABELS, MAIN_TAB, STILL_BOX, has_text, is_shell, open_tab
from tests.support.board_pictures import flat_jpeg, with_pictures
from tools.emulator import BUILD
from tools.emulator.disk import DEFAULT_LOADER

ACCENT = (0x1C, 0xEC, 0xFE)  # The logo's mark.
PROMPT_GREY = (0x98, 0x98, 0x98)
TEXT_GREY = (0x98, 0x98, 0x98)  # The text console's light grey.
PASSWORD_BLUE = (0, 0, 0x98)  # The background of the text console's boxes.
PASSWORDS = "KWOQBXSetup", uuid.UUID("c811fa38-42c8-4579-a9bb-60e94eddfb34")
BOOT_FLOW = "BootFlow", uuid.UUID("ef152fb4-7b2f-427d-bdb4-7e0a05826e64")
STAY_IN_SETUP = 1
NON_VOLATILE_BOOT_ONLY = 3  # as the firmware keeps the password record
PASSWORD_ITERATIONS = 10_000
NATIVE_RESOLUTION_LOGO = 2
TEXT_LOGO_HEIGHT = 3 * 19
PICTURE_ORANGE = (0xF0, 0x80, 0x40)  # Of logos that tests draw; neither the board's nor the prompt's.


def colours(screen):
    return {colour for _, colour in screen.getcolors(1 << 22) or []}


def shows_logo(screen):
    return ACCENT in colours(screen)


def colour_mask(screen, colour):
    """White where the screen has the colour, black elsewhere."""
    from PIL import ImageChops

    masks = [
        band.point(lambda value, want=want: 255 if value == want else 0) for band, want in zip(screen.split(), colour)
    ]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])


def accent_box(screen):
    """Where the logo's mark is drawn, if anywhere: left, top, right, bottom."""
    return colour_mask(screen, ACCENT).getbbox()


def colour_box(screen, colour):
    """Where the colour is drawn, if anywhere: left, top, right, bottom."""
    return colour_mask(screen, colour).getbbox()


def near_box(screen, colour, tolerance=8):
    """Where colours within `tolerance` of `colour` in each channel are drawn, if anywhere."""
    from PIL import ImageChops

    masks = [band.point(lambda value, want=want: 255 if abs(value - want) <= tolerance else 0)
             for band, want in zip(screen.split(), colour)]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2]).getbbox()


def lost_the_large_logo(screen):
    """At most the small logo is left, three rows of text high, at the top of the text screen."""
    box = accent_box(screen)
    return box is None or (box[3] - box[1] <= TEXT_LOGO_HEIGHT and box[1] < screen.height // 4)


def text_lines(screen, colour=TEXT_GREY):
    """The rows of pixels, top and bottom, of each line of text in the colour."""
    mask = colour_mask(screen, colour)
    width = mask.width
    inked = [mask.crop((0, y, width, y + 1)).getbbox() is not None for y in range(mask.height)]
    lines, top = [], None
    for y, ink in enumerate(inked + [False]):
        if ink and top is None:
            top = y
        elif not ink and top is not None:
            lines.append((top, y))
            top = None
    return lines


def shows_text_screen(screen):
    """The small logo at the top, and below it the lines of the sign-on."""
    box = accent_box(screen)
    if box is None or not lost_the_large_logo(screen):
        return False
    below = [line for line in text_lines(screen) if line[0] >= box[3]]
    return len(below) >= 3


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
    # The prompt is drawn just after the logo, and a busy host may take the screenshot between the two.
    machine.wait_for_screen(lambda screen: shows_logo(screen) and PROMPT_GREY in colours(screen), "the logo and prompt")
    number = started(machine)

    # The loader has the keyboard and the screen.
    machine.type("ok")
    machine.wait_for_log("loader: key o")
    machine.wait_for_log("loader: key k")
    machine.wait_for_screen(lambda screen: not shows_logo(screen) and screen.getbbox(), "the loader's text")
    machine.power_off()
    assert number == next(iter(state.variables.boot_options()))


# A logo that cannot be decoded is taken for none: the prompt says how to enter setup all the same.
@pytest.mark.parametrize("subsampling, cut", [(0, False), (2, False), (2, True)],
                         ids=["JPEG 4:4:4", "JPEG 4:2:0", "a damaged JPEG"])
def test_a_jpeg_logo_is_shown_scaled_and_one_that_cannot_be_decoded_leaves_the_prompt(state, power_on, boot_disk,
                                                                                        subsampling, cut):
    logo = flat_jpeg(PICTURE_ORANGE, (320, 160), subsampling)
    state.write_flash(with_pictures(Logo=logo[:len(logo) // 3] if cut else logo))
    state.variables.set("Timeout", struct.pack("<H", 2))
    machine = power_on(disks=[boot_disk()])
    screen = machine.wait_for_screen(lambda screen: PROMPT_GREY in colours(screen), "the prompt")
    box = near_box(screen, PICTURE_ORANGE)
    if cut:
        assert box is None
    else:
        # Scaled into two fifths of the screen's width, and centred across it.
        assert box, "no logo"
        left, _, right, _ = box
        assert abs(right - left - screen.width * 2 // 5) <= 2 and abs(left + right - screen.width) <= 2
    started(machine)


def test_boot_next_goes_first_once_and_the_order_follows(state, power_on, two_disks):
    disks, (first, second) = two_disks
    state.variables.set("BootNext", struct.pack("<H", second))
    machine = power_on(disks=disks)
    assert started(machine) == second
    machine.press("esc")  # The loader returns, and the firmware goes on with the order.
    assert started(machine) == first
    machine.power_off()
    assert state.variables.get("BootNext") is None


@pytest.mark.parametrize(
    "right_crc, padded", [(True, False), (True, True), (False, False)], ids=["its option", "padded", "a changed option"]
)
def test_a_hot_key_boots_the_option_it_was_made_for(state, power_on, two_disks, right_crc, padded):
    disks, (first, second) = two_disks
    option = state.variables.get(f"Boot{second:04X}")
    crc = zlib.crc32(option) ^ (0 if right_crc else 1)
    # One key, F5 (scan code 0x0F), right behind the option's number as the standard has it, or after the two bytes
    # of padding that some tools put there.
    header = struct.pack("<IIH", 1 << 30, crc, second) + (bytes(2) if padded else b"")
    state.variables.set("Key0007", header + struct.pack("<HH", 0x0F, 0))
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
    # The console's rows must not wipe the small logo, wherever the logo screen left the display's mode.
    machine.wait_for_screen(shows_text_screen, "the small logo above the sign-on")
    assert not machine.find_in_log("loader: started")
    started(machine)


def test_the_quiet_boot_takes_the_monitors_resolution_where_the_display_has_it(state, power_on, boot_disk):
    """The board's monitor prefers 1920 by 1080, which the standard VGA offers. The 480 by 160 logo is scaled into
    two fifths of that screen, to 768 by 256, and centred on the line at 38.2 % of its height."""
    state.variables.set("Timeout", struct.pack("<H", 3))
    machine = power_on(disks=[boot_disk()], display="VGA")
    logo = machine.wait_for_screen(lambda screen: screen.size == (1920, 1080) and shows_logo(screen), "the wide logo")
    left, top, right, bottom = accent_box(logo)
    assert 576 <= left < right <= 576 + 768 and 284 <= top < bottom <= 284 + 256
    started(machine)


@pytest.mark.parametrize("key", ["delete", "f2", "dot", "f8"])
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


def test_a_users_login_starts_the_computer_whatever_asks_for_setup(state, power_on, boot_disk):
    """With both passwords the user's login starts the computer: neither the setup and boot menu keys nor a flow that
    an operating system planted to keep it in setup open anything."""
    state.variables.set(PASSWORDS[0], password_record(user="Pass1", administrator="Admin"), guid=PASSWORDS[1])
    state.variables.set(BOOT_FLOW[0], struct.pack("<I", STAY_IN_SETUP), guid=BOOT_FLOW[1])
    state.variables.set("Timeout", struct.pack("<H", 5))
    machine = power_on(disks=[boot_disk()])
    prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("pass1\n")
    machine.wait_for_change(prompt)
    machine.press("delete", "f2", "f8")
    started(machine)
    # Ignored, but it may be another driver's, and stays.
    assert state.variables.get(BOOT_FLOW[0], guid=BOOT_FLOW[1]) == struct.pack("<I", STAY_IN_SETUP)


def test_a_boot_program_that_asks_to_show_every_form_opens_nothing_after_a_users_login(state, power_on):
    """A program on the stick's default path asks the form browser for every form set there is. After the user's
    login it is refused: the board's forms, the boot order, the defaults and the flash utility stay out of reach."""
    state.variables.set(PASSWORDS[0], password_record(user="Pass1", administrator="Admin"), guid=PASSWORDS[1])
    state.stick.write(DEFAULT_LOADER, (BUILD / "tests/send_form_loader.efi").read_bytes())
    machine = power_on()
    prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("pass1\n")
    machine.wait_for_change(prompt)
    machine.wait_for_log(r"send form: showing [1-9]\d* form sets")
    machine.wait_for_log(r"send form: returned EFI_ACCESS_DENIED")
    screen = machine.screenshot(state.folder / "after-send-form.png")
    assert not is_shell(screen)
    assert not machine.find_in_log("setup: merged")


def test_a_program_on_a_stick_cannot_erase_the_passwords(state, power_on):
    """A program on the stick's default path, started after the user's login, overwrites the password record with
    zeros and then deletes it. Both are refused, and the next power-on asks for the password as before."""
    record = password_record(user="Pass1", administrator="Admin")
    state.variables.set(PASSWORDS[0], record, guid=PASSWORDS[1], attributes=NON_VOLATILE_BOOT_ONLY)
    state.stick.write(DEFAULT_LOADER, (BUILD / "tests/password_eraser.efi").read_bytes())
    with power_on() as machine:
        prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
        machine.type("pass1\n")
        machine.wait_for_log(r"eraser: overwrite EFI_WRITE_PROTECTED")
        machine.wait_for_log(r"eraser: delete EFI_WRITE_PROTECTED")
    assert state.variables.get(PASSWORDS[0], guid=PASSWORDS[1]) == record

    machine = power_on()
    machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("admin\n")  # the administrator's is taken as well
    machine.wait_for_log(r"eraser: overwrite EFI_WRITE_PROTECTED")


# Below the dialog's title and its text, where the password dialog has its entries.
DIALOG_ENTRIES = (200, 340, 830, 500)


def test_setup_after_a_program_came_back_says_that_passwords_change_after_a_restart(state, power_on):
    """The program on the stick returns, and the boot goes on into setup, with the administrator's password. The
    password record is locked until the next power-on: the password question says so instead of asking, and a save
    that cannot keep a new boot logo names it and goes on."""
    record = password_record(administrator="Admin")
    state.variables.set(PASSWORDS[0], record, guid=PASSWORDS[1], attributes=NON_VOLATILE_BOOT_ONLY)
    state.stick.write(DEFAULT_LOADER, (BUILD / "tests/password_eraser.efi").read_bytes())
    with power_on() as machine:
        machine.wait_for_log(r"eraser: delete EFI_WRITE_PROTECTED")
        machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
        machine.type("admin\n")
        machine.wait_until(machine.in_setup, "setup")
        machine.press("f7")
        machine.wait_until(machine.in_advanced_mode, "the advanced mode")
        machine.wait_until_still(STILL_BOX)
        # Main, then its last row, Security, then its first password.
        open_tab(machine, MAIN_TAB)
        machine.press_each("end", "enter", "down", box=LABELS)
        machine.press("enter")
        machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "a dialog")
        screen = machine.wait_until_still(STILL_BOX)
        screen.save(state.folder / "passwords-need-restart.png")
        assert not has_text(screen, DIALOG_ENTRIES), "the password dialog opened"
        machine.press("enter")
        machine.wait_for_screen(is_shell, "the notice to close")

        # The boot logo lives in the same record: the save puts a change to it back, names it, and saves the rest.
        open_tab(machine, BOOT_TAB)
        machine.press_each("down", box=LABELS)  # from Boot Timeout, which the tab focuses, to Boot Logo
        machine.type("+")
        machine.wait_until_still(STILL_BOX)
        machine.press("f10")
        machine.wait_for_screen(lambda image: not is_shell(image) and has_text(image, DIALOG_TITLE), "the summary")
        summary = machine.wait_until_still(STILL_BOX)
        machine.qmp.events.clear()
        machine.press("enter")
        machine.wait_for_change(summary, DIALOG_TITLE)
        notice = machine.wait_until_still(STILL_BOX)
        notice.save(state.folder / "boot-logo-put-back.png")
        assert not is_shell(notice) and has_text(notice, DIALOG_TITLE), "no notice after the save"
        machine.press("enter")
        machine.wait_for_reset()
        saved = machine.find_in_log(r"setup: values saved.*")
        assert saved and saved[0] == "setup: values saved", machine.log[-1500:]
    assert state.variables.get(PASSWORDS[0], guid=PASSWORDS[1]) == record


def test_a_program_that_shows_forms_after_the_administrators_password_gets_the_whole_setup(state, power_on):
    """Only an administrator's password: nothing is asked at power-on, and the program on the stick that asks to show
    forms gets the password box first. Setup then has its own mode and paints all of its shell, not only what moves."""
    state.variables.set(PASSWORDS[0], password_record(administrator="Admin"), guid=PASSWORDS[1])
    state.stick.write(DEFAULT_LOADER, (BUILD / "tests/send_form_loader.efi").read_bytes())
    machine = power_on()
    prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("admin\n")
    machine.wait_for_change(prompt)
    machine.wait_for_log(r"setup: the advanced shell is ready")
    machine.wait_until_still(box=(0, 0, 180, 40))
    screen = machine.screenshot(state.folder / "send-form-after-password.png")
    assert screen.size == (1024, 768)
    assert is_shell(screen)


def test_the_boot_menu_asks_for_the_administrators_password(state, power_on, boot_disk):
    state.variables.set(PASSWORDS[0], password_record(administrator="Admin"), guid=PASSWORDS[1])
    state.variables.set("Timeout", struct.pack("<H", 5))
    machine = power_on(disks=[boot_disk()])
    machine.wait_for_screen(shows_logo, "the logo")
    machine.press("f8")
    prompt = machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    assert not machine.find_in_log("loader: started")
    machine.type("admin\n")
    machine.wait_for_change(prompt)
    # The boot menu; Esc in it starts the first option.
    machine.wait_until_still(box=(0, 0, 180, 40))
    machine.press("esc")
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
        machine.press_at_prompt("delete")
    machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.wait_until_still()
    prompt = machine.screenshot()
    left, top, right, bottom = colour_box(prompt, PASSWORD_BLUE)
    # Within a text cell of the middle, both ways.
    assert abs(left + right - prompt.width) <= 2 * 8
    assert abs(top + bottom - prompt.height) <= 2 * 19


def test_with_nothing_to_boot_a_users_login_waits_for_a_key_between_tries(state, power_on):
    """A user's login may not enter setup. Without a disk the boot says that nothing booted and waits for a key before
    it tries again, rather than going round at once."""
    state.variables.set(PASSWORDS[0], password_record(user="Pass1", administrator="Admin"), guid=PASSWORDS[1])
    machine = power_on()
    machine.wait_for_screen(lambda screen: PASSWORD_BLUE in colours(screen), "the password box")
    machine.type("pass1\n")
    machine.wait_for_log(r"boot: nothing booted, waiting for a key")
    machine.wait_until_still()
    machine.screenshot(state.folder / "nothing-to-boot.png")
    assert not machine.find_in_log(r"boot: nothing booted")
    machine.press("spc")
    machine.wait_for_log(r"boot: nothing booted, waiting for a key")
    machine.wait_until_still()
    assert not machine.find_in_log(r"boot: nothing booted")


def test_without_a_display_a_failed_order_waits_for_a_key_before_it_is_tried_again(state, power_on, boot_disk):
    """Without a display there is no setup to fall into when the order has failed. The boot says that nothing booted
    and waits for a key, rather than starting the loader again at once."""
    state.variables.set("Timeout", struct.pack("<H", 1))
    machine = power_on(disks=[boot_disk()], display=None)
    started(machine)
    machine.press("esc")  # The loader returns, and nothing else boots.
    machine.wait_for_log(r"boot: nothing booted, waiting for a key")
    assert not machine.find_in_log(r"loader: started")
    machine.press("spc")
    started(machine)
    machine.power_off()


def test_an_operating_systems_request_opens_setup_before_the_boot_once(state, power_on, boot_disk):
    """OVMF leaves the request to setup, with its own list of what it supports already locked. Setup opens at the
    board's main page, in the advanced mode, rather than on the dashboard."""
    state.variables.set("OsIndications", struct.pack("<Q", 1))
    state.variables.set("Timeout", struct.pack("<H", 2))
    machine = power_on(disks=[boot_disk()])
    machine.wait_until(machine.in_advanced_mode, "setup's main page")
    machine.screenshot(state.folder / "setup-for-the-os.png")
    assert not machine.find_in_log("loader: started")
    machine.power_off()
    assert state.variables.get("OsIndications") == bytes(8)
