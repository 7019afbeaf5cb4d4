"""The online update's network clients on OVMF's own network stack, with a probe in place of the setup driver.

QEMU's user network gives the lease and forwards one address to a small HTTP server on this machine; nothing else
leaves the machine, so the DNS server stays silent.
"""

import random
import struct
import sys
import time
import tomllib
from pathlib import Path

import pytest

from tests.e2e.test_flash_utility import FOCUS, PANEL, RAISED, is_lit, newer_volume, pixel
from tools import capsule, update_peer, volume
from tools.capsule_zip import zip_of
from tools.emulator import BUILD

HERE = Path(__file__).parent


def probe_volume():
    manifest = tomllib.loads(Path("board/volume.toml").read_text())
    manifest["BrixSetup"] = {"guid": manifest["BrixSetup"]["guid"], "image": "tests/network_probe_driver.efi"}
    return volume.build(manifest, lambda path: (Path(path) if path.startswith("resources/") else BUILD / path).read_bytes())


def frames(pcap):
    """(seconds, bytes) of each frame of a capture."""
    data = pcap.read_bytes()
    position, found = 24, []
    while position + 16 <= len(data):
        seconds, micros, length, _ = struct.unpack_from("<IIII", data, position)
        found.append((seconds + micros / 1e6, data[position + 16:position + 16 + length]))
        position += 16 + length
    return found


def test_lease_index_and_download_over_the_firmware_stack(state, power_on, tmp_path):
    site = tmp_path / "site"
    (site / "pub/BRIX/mb/idx/AM4/private").mkdir(parents=True)
    (site / "pub/x").mkdir(parents=True)
    (site / "pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx").write_bytes(
        b"<version>  0401\r\n<release-date> 14/07/2020\r\n<path> \\pub\\x\\f.zip\r\n"
        b"<version>  9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\x\\f.zip\r\n")
    image = bytes(range(256)) * 4096
    (site / "pub/x/f.zip").write_bytes(zip_of("ZQ910X99.CAP", image))

    state.write_flash(probe_volume())
    server = f"{sys.executable} {HERE / 'online_update_server.py'} {site}"
    dump = tmp_path / "wire.pcap"
    machine = power_on(extra=["-netdev", f"user,id=net,restrict=on,guestfwd=tcp:10.0.2.100:80-cmd:{server}",
                              "-device", "virtio-net-pci,netdev=net,romfile=",
                              "-object", f"filter-dump,id=dump,netdev=net,file={dump}"])
    machine.wait_for_log("probe done", timeout=120)
    log = machine.log
    assert "ip4 config: 1 controllers, the stack's" in log
    # Started, the old configuration protocol reports the address that the stack then takes, and stops once.
    assert "ip4 config start: EFI_SUCCESS, again EFI_ALREADY_STARTED" in log
    assert "ip4 config: done EFI_SUCCESS, the stack's address EFI_SUCCESS 10.0.2.15" in log
    assert "ip4 config data: EFI_SUCCESS 10.0.2.15/255.255.255.0" in log
    assert "ip4 config stop: EFI_SUCCESS, again EFI_NOT_STARTED" in log
    # A restricted user network names no router.
    assert "lease: EFI_SUCCESS 10.0.2.15/255.255.255.0 via 0.0.0.0" in log
    assert "dns: EFI_TIMEOUT 0.0.0.0" in log
    assert "http connect: EFI_SUCCESS" in log
    assert "index: EFI_SUCCESS, newest 9999 f.zip" in log
    assert f"download: EFI_SUCCESS, archive {(site / 'pub/x/f.zip').stat().st_size} bytes, image {len(image)} bytes" in log
    assert "as \\ZQ910X99.CAP" in log
    assert "missing: EFI_NOT_FOUND" in log
    assert "pppoe discovery: EFI_UNSUPPORTED" in log

    # One PADI and five resends for our service, then as many for any service, half a second apart.
    padis = [(time, frame) for time, frame in frames(dump) if frame[12:14] == b"\x88\x63" and frame[15] == 0x09]
    assert len(padis) == 12
    assert padis[0][1][:6] == b"\xff" * 6
    assert padis[0][1][12:36] == bytes.fromhex("8863 1109 0000 0010 0101 0004 42494F53 0103 0004 01000000")
    assert padis[6][1][12:32] == bytes.fromhex("8863 1109 0000 000c 0101 0000 0103 0004 07000000")
    gaps = [later[0] - earlier[0] for earlier, later in zip(padis, padis[1:])]
    assert all(0.3 < gap < 0.8 for gap in gaps), gaps

    assert (site / "requests.log").read_text().splitlines() == [
        "GET /pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx HTTP/1.1", "GET /pub/x/f.zip HTTP/1.1",
        "GET /pub/x/none.zip HTTP/1.1"]


def start_peer(tmp_path, **options):
    """The update server's guest, and the PC's side of its link."""
    peer, link = update_peer.start(tmp_path, timeout=120, **options)
    assert peer, "the peer guest did not start: " + (tmp_path / "peer.log").read_text(errors="replace")[-2000:]
    return peer, link


@pytest.fixture(scope="module")
def peer_build():
    update_peer.build()


@pytest.mark.parametrize("auth, service", [("pap", "BIOS"), ("chap", "ISP1")])
def test_update_server_guest_serves_dhcp_dns_http_and_dial_up(state, power_on, tmp_path, peer_build, auth, service):
    """The dial-up goes through a path that drops what does not fit the session and says nothing: the archive's
    segments arrive only when the PC's SYN offers what fits. The concentrator offers our service, or only its own."""
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\x\\f.zip\r\n",
             "pub/x/f.zip": zip_of("ZQ910X99.CAP", random.Random(1).randbytes(48000))}
    peer, link = start_peer(tmp_path, auth=auth, files=files, service=service, black_hole=True)
    dump = tmp_path / "wire.pcap"
    try:
        state.write_flash(probe_volume())
        machine = power_on(extra=link + ["-object", f"filter-dump,id=dump,netdev=net,file={dump}"])
        machine.wait_for_log("probe done", timeout=150)
        log = machine.log
        steps = "\n".join(line for line in log.splitlines() if not line.startswith(("progress code", "error code")))
        for line in ("lease: EFI_SUCCESS 10.0.2.15/255.255.255.0 via 10.0.2.2", "dns: EFI_SUCCESS 10.0.2.2",
                     "index: EFI_SUCCESS, newest 9999 f.zip", "image 48000 bytes as \\ZQ910X99.CAP",
                     "pppoe discovery: EFI_SUCCESS", "pppoe session: EFI_SUCCESS, 10.64.64.2, DNS 10.64.64.1",
                     "pppoe dns: EFI_SUCCESS 10.0.2.2", "pppoe index: EFI_SUCCESS, newest 9999 f.zip",
                     f"pppoe download: EFI_SUCCESS, archive {len(files['pub/x/f.zip'])} bytes"):
            assert line in log, steps[-3000:]
        assert "secret" not in log
        # After the dial-up the index travels inside session frames that carry IPv4 (PPP protocol 0x0021).
        carried = [frame for _, frame in frames(dump)
                   if frame[12:14] == b"\x88\x64" and frame[20:22] == b"\x00\x21" and b"<version> 9999" in frame]
        assert carried
        # and no plain IPv4 frame is addressed to the session's address.
        assert not any(frame[12:14] == b"\x08\x00" and frame[30:34] == bytes([10, 64, 64, 2])
                       for _, frame in frames(dump))
        # The PC's SYNs offer 1452 bytes in the session (its stack asks for 1460): the MSS option opens the options
        # behind the IPv4 and TCP headers of 20 bytes each.
        syns = [frame[62:66] for _, frame in frames(dump)
                if frame[12:14] == b"\x88\x64" and frame[20:22] == b"\x00\x21" and frame[31] == 6
                and frame[55] & 0x12 == 0x02]
        assert syns and all(syn == bytes.fromhex("020405ac") for syn in syns), syns
        # The concentrator was asked for the service it offered.
        padrs = [frame for _, frame in frames(dump) if frame[12:14] == b"\x88\x63" and frame[15] == 0x19]
        assert padrs and padrs[0][20:24 + len(service)] == b"\x01\x01" + struct.pack(">H", len(service)) + service.encode()
    finally:
        peer.kill()


def test_a_wrong_password_is_refused_by_the_guest(state, power_on, tmp_path, peer_build):
    peer, link = start_peer(tmp_path, auth="chap", secret="other")
    try:
        state.write_flash(probe_volume())
        machine = power_on(extra=link)
        machine.wait_for_log("probe done", timeout=150)
        assert "pppoe session: EFI_INVALID_PARAMETER" in machine.log
    finally:
        peer.kill()


def open_online_update(machine, pixel, by_keys=False):
    """From power-on through setup's Tool page and the flash utility's question to the connection panel."""
    machine.enter_setup()
    # The Tool tab, whose first row opens the utility: five tabs right of Main, where setup opens.
    if by_keys:
        machine.press_each(*["right"] * 5)
    else:
        machine.click(485, 92)
    machine.wait_until(lambda: pixel((300, 133)) == FOCUS, "the utility's row")
    machine.press("ret")
    # The utility asks first how to update: the Internet, which the first press selects and the second opens.
    machine.wait_until(lambda: pixel((600, 400)) == PANEL, "the question for the update method")
    machine.wait_until_still()
    shown = machine.screenshot()
    machine.press("down", "ret", "ret")
    machine.wait_for_change(shown)
    machine.wait_until_still()


def fill_fixed_addresses(machine, addresses):
    """Types the four lines of the fixed-address panel, box by box, each but the last ended with Enter: OK takes the
    last one as it stands."""
    boxes = [(line, octet, value) for line, address in enumerate(addresses)
             for octet, value in enumerate(address.split("."))]
    for line, octet, value in boxes:
        machine.click(262 + 210 + octet * 72 + 28, 249 + 92 + line * 48 + 17)
        machine.press("end", "backspace", "backspace", "backspace")
        machine.type(value)
        if (line, octet) != boxes[-1][:2]:
            machine.press("ret")


def wait_for_the_question_to_flash(machine, pixel):
    """Keys typed before the question are dropped, so the test waits for the question itself: the archive has
    arrived, and a box is over the page that is no longer the progress box, whose bar is white where it has not
    filled."""
    machine.wait_for_log("HTTPptr->zipRomSize", timeout=120)
    machine.wait_until(lambda: pixel((600, 400)) == PANEL and pixel((650, 465)) != (255, 255, 255),
                       "the question whether to flash the download", timeout=120)
    machine.wait_until_still()


def update_from_the_offer(machine, state, newer, folder):
    """From the index's arrival: OK downloads and checks the archive, Yes flashes it, and the PC resets into it."""
    pixel = lambda point: machine.screenshot().getpixel(point)
    machine.wait_for_log("Day=", timeout=120)  # the index has arrived
    machine.wait_until_still()
    machine.screenshot(save_as=folder / "offer.png")
    machine.press("ret")  # OK: download and check it
    wait_for_the_question_to_flash(machine, pixel)
    machine.screenshot(save_as=folder / "downloaded.png")
    machine.press("ret")  # Yes: flash it
    machine.wait_for_reset()
    assert "of firmware 2203" in machine.log
    assert state.flash.read_bytes()[:len(newer)] == newer


@pytest.mark.parametrize("connection", ["dhcp", "fixed"])
def test_a_user_updates_from_the_peer_and_boots_the_new_version(state, power_on, tmp_path, peer_build, connection):
    """Through setup's Tool page and the flash utility's Internet choice, as a person does it."""
    newer = newer_volume()
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\x\\f.zip\r\n",
             "pub/x/f.zip": zip_of("ZQ910X99.CAP", capsule.capsule(newer, capsule.key_path("development")))}
    peer, link = start_peer(tmp_path, files=files)
    try:
        machine = power_on(extra=link)
        pixel = lambda point: machine.screenshot().getpixel(point)
        open_online_update(machine, pixel)
        machine.screenshot(save_as=tmp_path / "connection.png")
        if connection == "dhcp":
            # With the cable out the attempt ends in its message, within the lease's time limit.
            before = state.flash.read_bytes()
            machine.qmp.call("set_link", name="net", up=False)
            machine.press("ret", "ret")  # DHCP: the first press selects, the second connects
            machine.wait_for_log(r"Cable_Init (timeout|no lease|start fail)", timeout=60)
            machine.wait_until_still()
            machine.screenshot(save_as=tmp_path / "no-cable.png")
            assert "Cable_Init start success" not in machine.log and state.flash.read_bytes() == before
            # OK, the cable back in, and the utility's online button for a second attempt.
            machine.qmp.call("set_link", name="net", up=True)
            machine.press("ret")
            machine.wait_until_still()
            machine.click(32 + 130, 680 + 22)
            machine.wait_until_still()
            machine.press("ret", "ret")
        else:
            machine.press("down", "down", "ret", "ret")
            machine.wait_until_still()
            fill_fixed_addresses(machine, ["10.0.2.15", "255.255.255.0", "10.0.2.2", "10.0.2.2"])
            machine.screenshot(save_as=tmp_path / "fixed.png")
            machine.click(262 + 370 + 65, 249 + 300 + 17)  # OK
        update_from_the_offer(machine, state, newer, tmp_path)
        machine.enter_setup()
    finally:
        peer.kill()


def dial_up(machine, account, password):
    """Types the account and the password on the PPPoE panel, over what they held, and presses OK."""
    for row, text in enumerate((account, password)):
        machine.click(262 + 160 + 170, 249 + 98 + row * 50 + 17)
        machine.press("end", *["backspace"] * 12)
        machine.type(text)
        machine.press("ret")
    machine.click(262 + 370 + 65, 249 + 300 + 17)  # OK


@pytest.mark.parametrize("auth", ["pap", "chap"])
def test_a_refused_dial_up_leaves_the_flash_alone_and_the_next_one_updates(state, power_on, tmp_path, peer_build,
                                                                           auth):
    """PPPoE through the screens: a wrong password first, then the right one, into the new version."""
    newer = newer_volume()
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\x\\f.zip\r\n",
             "pub/x/f.zip": zip_of("ZQ910X99.CAP", capsule.capsule(newer, capsule.key_path("development")))}
    peer, link = start_peer(tmp_path, auth=auth, files=files)
    before = state.flash.read_bytes()
    try:
        machine = power_on(extra=link)
        pixel = lambda point: machine.screenshot().getpixel(point)
        open_online_update(machine, pixel)
        machine.press("down", "ret", "ret")  # PPPoE: the first press selects, the second opens its panel
        machine.wait_until_still()
        dial_up(machine, update_peer.LOGIN[0], "wrong")
        machine.wait_for_log(f"{auth.upper()}_FAIL", timeout=60)
        machine.wait_until_still()
        machine.screenshot(save_as=tmp_path / "refused.png")
        assert state.flash.read_bytes() == before

        # OK on the result leads back to the utility, whose online button opens the connection panel again.
        shown = machine.screenshot()
        machine.press("ret")
        machine.wait_for_change(shown)
        machine.wait_until_still()
        machine.click(32 + 130, 680 + 22)
        machine.wait_until_still()
        machine.press("down", "ret", "ret")
        machine.wait_until_still()
        dial_up(machine, update_peer.LOGIN[0], update_peer.LOGIN[1])
        update_from_the_offer(machine, state, newer, tmp_path)  # the index arrives over the session
        assert update_peer.LOGIN[1] not in machine.log and "wrong" not in machine.log
    finally:
        peer.kill()


@pytest.mark.parametrize("connection", ["dhcp", "pppoe", "pppoe-own-service"])
def test_an_update_works_on_an_ordinary_network(state, power_on, tmp_path, peer_build, connection):
    """A lease whose DNS server is not the built-in fallback, a concentrator that offers no named service, or one
    that offers only its own behind a path that drops what does not fit the session without a word; after a dial-up
    update the session is ended before the reset."""
    newer = newer_volume()
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\x\\f.zip\r\n",
             "pub/x/f.zip": zip_of("ZQ910X99.CAP", capsule.capsule(newer, capsule.key_path("development")))}
    if connection == "dhcp":
        peer, link = start_peer(tmp_path, files=files, dns_elsewhere=True)
    elif connection == "pppoe":
        peer, link = start_peer(tmp_path, files=files, service="")
    else:
        peer, link = start_peer(tmp_path, files=files, service="ISP1", black_hole=True)
    dump = tmp_path / "wire.pcap"
    try:
        machine = power_on(extra=link + ["-object", f"filter-dump,id=dump,netdev=net,file={dump}"])
        pixel = lambda point: machine.screenshot().getpixel(point)
        open_online_update(machine, pixel)
        if connection == "dhcp":
            machine.press("ret", "ret")
        else:
            machine.press("down", "ret", "ret")
            machine.wait_until_still()
            dial_up(machine, *update_peer.LOGIN)
        update_from_the_offer(machine, state, newer, tmp_path)
    finally:
        peer.kill()
    if connection == "dhcp":
        # The lease's server was asked first, and answered.
        queries = [frame[30:34] for _, frame in frames(dump)
                   if frame[12:14] == b"\x08\x00" and frame[23] == 17 and frame[36:38] == b"\x00\x35"]
        assert queries and queries[0] == bytes([10, 0, 2, 53]), queries
    else:
        # The session ends from the PC's side before the reset: an LCP Terminate-Request, then the PADT (which the
        # concentrator answers with its own). The peer never ends a session by itself.
        ending = [("lcp" if frame[12:14] == b"\x88\x64" else "padt") for _, frame in frames(dump)
                  if (frame[12:14] == b"\x88\x64" and frame[20:22] == b"\xc0\x21" and frame[22] == 5)
                  or (frame[12:14] == b"\x88\x63" and frame[15] == 0xA7)]
        assert ending[:2] == ["lcp", "padt"], ending


# Answers the archive's requests in turn with a 404, half the archive, a damaged archive and then the archive.
ARCHIVE_IN_TURN = rb"""#!/bin/sh
turn=$(cat /tmp/turn 2>/dev/null || echo 0); echo $((turn + 1)) > /tmp/turn
size=$(wc -c < /srv/pub/x/f.zip)
case $turn in
0) printf 'HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n';;
1) printf 'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' $size; head -c $((size / 2)) /srv/pub/x/f.zip;;
2) printf 'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' $size; cat /srv/pub/x/bad.zip;;
*) printf 'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' $size; cat /srv/pub/x/f.zip;;
esac
"""


def test_a_missing_cut_or_damaged_download_leaves_the_flash_alone_and_the_next_one_updates(state, power_on, tmp_path,
                                                                                          peer_build):
    newer = newer_volume()
    archive = zip_of("ZQ910X99.CAP", capsule.capsule(newer, capsule.key_path("development")))
    damaged = bytearray(archive)
    damaged[len(archive) // 2] ^= 0x55
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\cgi-bin\\f.zip\r\n",
             "pub/x/f.zip": archive, "pub/x/bad.zip": bytes(damaged), "cgi-bin/f.zip": ARCHIVE_IN_TURN}
    peer, link = start_peer(tmp_path, files=files)
    before = state.flash.read_bytes()
    try:
        machine = power_on(extra=link)
        pixel = lambda point: machine.screenshot().getpixel(point)
        open_online_update(machine, pixel)
        for attempt, failure in (("missing", "HTTP_RecieveFile Fail"), ("cut", "HTTP_RecieveFile Fail"),
                                 ("damaged", "File Unzip fail")):
            machine.press("ret", "ret")  # DHCP
            machine.wait_for_log("Day=", timeout=120)  # the index
            machine.wait_until_still()
            machine.press("ret")  # OK: download
            machine.wait_for_log(failure, timeout=90)
            machine.wait_until_still()
            machine.screenshot(save_as=tmp_path / f"{attempt}.png")
            assert state.flash.read_bytes() == before
            # OK on "File not found!" leads back to the utility, whose online button opens the connection panel again.
            machine.press("ret")
            machine.wait_until_still()
            machine.click(32 + 130, 680 + 22)
            machine.wait_until_still()
        machine.press("ret", "ret")
        update_from_the_offer(machine, state, newer, tmp_path)
    finally:
        peer.kill()


# Sends the header and half the archive at once, and the rest only after a pause: time for an impatient key.
ARCHIVE_AFTER_A_PAUSE = rb"""#!/bin/sh
size=$(wc -c < /srv/pub/x/f.zip)
printf 'HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n' $size
head -c $((size / 2)) /srv/pub/x/f.zip
sleep 8
tail -c +$((size / 2 + 1)) /srv/pub/x/f.zip
"""


def test_enter_pressed_during_a_slow_download_leaves_the_question_waiting(state, power_on, tmp_path, peer_build):
    newer = newer_volume()
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\cgi-bin\\f.zip\r\n",
             "pub/x/f.zip": zip_of("ZQ910X99.CAP", capsule.capsule(newer, capsule.key_path("development"))),
             "cgi-bin/f.zip": ARCHIVE_AFTER_A_PAUSE}
    peer, link = start_peer(tmp_path, files=files)
    before = state.flash.read_bytes()
    try:
        machine = power_on(extra=link)
        pixel = lambda point: machine.screenshot().getpixel(point)
        open_online_update(machine, pixel)
        machine.press("ret", "ret")  # DHCP
        machine.wait_for_log("Day=", timeout=120)  # the index has arrived
        machine.wait_until_still()
        machine.press("ret")  # OK: download
        machine.wait_for_log("HTTPptr->zipRomSize|Download_File", timeout=60)
        # Impatient, while the second half of the archive is still on its way.
        machine.press("ret", "ret")
        machine.screenshot(save_as=tmp_path / "downloading.png")
        wait_for_the_question_to_flash(machine, pixel)
        machine.screenshot(save_as=tmp_path / "question.png")
        # The question waits for its own answer.
        assert state.flash.read_bytes() == before
        assert "RESET" not in machine.qmp.events
        machine.press("ret")  # Yes, now that it can be read
        machine.wait_for_reset()
        assert state.flash.read_bytes()[:len(newer)] == newer
    finally:
        peer.kill()


def test_no_lease_and_a_silent_dns_end_in_connection_failed_in_bounded_time(state, power_on, tmp_path):
    """Without a DHCP server, then with fixed addresses whose DNS server and the fallback stay silent."""
    before = state.flash.read_bytes()
    # A network with nobody else on it.
    machine = power_on(extra=["-netdev", "hubport,id=net,hubid=0", "-device", "virtio-net-pci,netdev=net,romfile="])
    pixel = lambda point: machine.screenshot().getpixel(point)
    open_online_update(machine, pixel)
    started = time.monotonic()
    machine.press("ret", "ret")  # DHCP
    machine.wait_for_log("Cable_Init timeout fail", timeout=40)
    machine.wait_until_still()
    assert time.monotonic() - started < 30
    machine.screenshot(save_as=tmp_path / "no-lease.png")
    machine.power_off()
    assert state.flash.read_bytes() == before

    # QEMU's restricted user network answers ARP but no DNS query.
    dump = tmp_path / "wire.pcap"
    machine = power_on(extra=["-netdev", "user,id=net,restrict=on", "-device", "virtio-net-pci,netdev=net,romfile=",
                              "-object", f"filter-dump,id=dump,netdev=net,file={dump}"])
    pixel = lambda point: machine.screenshot().getpixel(point)
    open_online_update(machine, pixel)
    machine.press("down", "down", "ret", "ret")
    machine.wait_until_still()
    fill_fixed_addresses(machine, ["10.0.2.15", "255.255.255.0", "10.0.2.2", "10.0.2.3"])
    started = time.monotonic()
    machine.click(262 + 370 + 65, 249 + 300 + 17)  # OK
    machine.wait_until(lambda: machine.log.count("DNS Receive Fail") == 3, "three lookups to time out", timeout=60)
    machine.wait_until_still()
    assert time.monotonic() - started < 60
    machine.screenshot(save_as=tmp_path / "silent-dns.png")
    # One query to the DNS server given, then two to the fallback address.
    queries = [frame[30:34] for _, frame in frames(dump)
               if frame[12:14] == b"\x08\x00" and frame[23] == 17 and frame[36:38] == b"\x00\x35"]
    assert queries == [bytes([10, 0, 2, 3]), bytes([10, 0, 2, 2]), bytes([10, 0, 2, 2])]
    assert state.flash.read_bytes() == before


def test_fixed_addresses_typed_by_keys_alone_reach_the_wire(state, power_on, tmp_path):
    """Typed over each box's 0, from box to box by Tab, and on to OK by Tab from the last box."""
    dump = tmp_path / "wire.pcap"
    machine = power_on(extra=["-netdev", "user,id=net,restrict=on", "-device", "virtio-net-pci,netdev=net,romfile=",
                              "-object", f"filter-dump,id=dump,netdev=net,file={dump}"])
    open_online_update(machine, lambda point: pixel(machine, point), by_keys=True)
    # Fixed IP: Enter marks it and moves to Next, which opens its panel.
    machine.press_each("down", "down")
    machine.press("ret")
    machine.wait_until(lambda: pixel(machine, (740, 249 + 200)) == RAISED and is_lit(pixel(machine, (560, 566))),
                       "Fixed IP marked and Next focused")
    machine.press("ret")
    machine.wait_until(lambda: not is_lit(pixel(machine, (560, 566))), "the fixed-address panel")
    machine.wait_until_still()
    # A DNS server behind the gateway, since QEMU answers no ARP request for an address of its own network that it
    # does not serve; three digits in each of its octets.
    octets = "10.0.2.15 255.255.255.0 10.0.2.2 192.168.100.200".replace(" ", ".").split(".")
    for octet in octets:
        machine.type(octet)
        machine.press("tab")
    machine.wait_until(lambda: is_lit(pixel(machine, (500, 566))), "Back, after the last box")
    machine.press("tab")
    machine.wait_until(lambda: is_lit(pixel(machine, (650, 566))), "OK")
    machine.screenshot(tmp_path / "typed.png")
    machine.press("ret")
    machine.wait_for_log("DNS Receive Fail", timeout=60)
    machine.screenshot(tmp_path / "silent-dns.png")
    # The first query leaves from the address typed and goes to the server typed, every digit of it.
    queries = [(frame[26:30], frame[30:34]) for _, frame in frames(dump)
               if frame[12:14] == b"\x08\x00" and frame[23] == 17 and frame[36:38] == b"\x00\x35"]
    assert queries and queries[0] == (bytes([10, 0, 2, 15]), bytes([192, 168, 100, 200]))
