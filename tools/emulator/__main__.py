"""Boots the firmware in QEMU. The state folder is the PC: its variables, flash, USB stick and debug log."""

import argparse
import os
import socket
import subprocess
import sys
import tempfile
from pathlib import Path

from tools.emulator.board import qemu_command
from tools.emulator.state import BUILD, State

VNC_BASE_PORT = 5900


def free_vnc_display():
    for display in range(100):
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", VNC_BASE_PORT + display))
                return display
            except OSError:
                continue
    sys.exit("There is no free port for VNC.")


def display_arguments(headless):
    if headless:
        return ["-display", "none"]
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"):
        return ["-display", "gtk,zoom-to-fit=off"]
    display = free_vnc_display()
    print(f"There is no display, so the screen is at vnc://127.0.0.1:{VNC_BASE_PORT + display}")
    return ["-display", "none", "-vnc", f"127.0.0.1:{display}"]


def main():
    parser = argparse.ArgumentParser(prog="./dev run", description=__doc__)
    parser.add_argument("--headless", action="store_true", help="neither a window nor VNC")
    parser.add_argument("--state", type=Path, default=BUILD.parent / "state", metavar="DIR")
    parser.add_argument("--qmp", metavar="SOCKET", help="a Unix socket on which QEMU takes commands")
    parser.add_argument("--update-server", action="store_true",
                        help="links the PC to a guest that offers this build's update image as a newer one")
    parser.add_argument("qemu", nargs="*", metavar="-- QEMU arguments")
    arguments = parser.parse_args()

    state = State(arguments.state)
    extra = display_arguments(arguments.headless) + arguments.qemu
    print(f"The machine's state is in {state.folder}. Press DEL or F2 at the logo to enter setup.", flush=True)
    if not arguments.update_server:
        command = qemu_command(state, qmp=arguments.qmp, extra=extra)
        os.execvp(command[0], command)
    with tempfile.TemporaryDirectory() as folder:
        peer, link = start_update_server(Path(folder))
        try:
            subprocess.run(qemu_command(state, qmp=arguments.qmp, extra=extra + link))
        finally:
            peer.kill()


def start_update_server(folder):
    """The guest with an index that offers this build's image as a newer version; PPPoE logs in as brix/secret."""
    from tools import update_peer
    from tools.capsule_zip import zip_of

    update_peer.build()
    files = {"pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx":
             b"<version> 9999\r\n<release-date> 01/02/2027\r\n<path> \\pub\\brix\\BRIX.zip\r\n",
             "pub/brix/BRIX.zip": zip_of("BRIX.CAP", (BUILD / "BRIX.CAP").read_bytes())}
    peer, link = update_peer.start(folder, files=files)
    if not peer:
        sys.exit("The update server's guest did not start.")
    print("The update server is up: DHCP, DNS and HTTP on 10.0.2.2, PPPoE as brix/secret.", flush=True)
    return peer, link


main()
