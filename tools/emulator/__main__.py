"""Boots the firmware in QEMU. The state folder is the PC: its variables, flash, USB stick and debug log."""

import argparse
import os
import socket
import sys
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
    parser.add_argument("qemu", nargs="*", metavar="-- QEMU arguments")
    arguments = parser.parse_args()

    state = State(arguments.state)
    command = qemu_command(state, qmp=arguments.qmp, extra=display_arguments(arguments.headless) + arguments.qemu)
    print(f"The machine's state is in {state.folder}. Press DEL or F2 at the logo to enter setup.", flush=True)
    os.execvp(command[0], command)


main()
