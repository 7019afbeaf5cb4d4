"""Finds out whether KVM can run OVMF. Inside some virtual machines /dev/kvm opens and then fails at the first use."""

import functools
import os
import select
import subprocess
from pathlib import Path

from tools.emulator.state import BUILD, OVMF_CODE, OVMF_VARS

PROBE_SECONDS = 10
# With the host's boot id in its name, the verdict lasts until the host restarts.
VERDICT = BUILD.parent / f"kvm-{Path('/proc/sys/kernel/random/boot_id').read_text().strip()}"


def ovmf_starts():
    """OVMF greets on the serial port when it gets as far as its consoles; a failing KVM complains on stderr."""
    command = ["qemu-system-x86_64", "-nodefaults", "-machine", "q35", "-accel", "kvm", "-cpu", "max", "-display", "none",
               "-serial", "stdio", "-drive", f"if=pflash,format=raw,readonly=on,file={OVMF_CODE}",
               "-drive", f"if=pflash,format=raw,snapshot=on,file={OVMF_VARS}"]
    with subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as qemu:
        try:
            while select.select([qemu.stdout], [], [], PROBE_SECONDS)[0]:
                output = os.read(qemu.stdout.fileno(), 4096)
                if not output or b"KVM internal error" in output:
                    return False
                if b"\x1b[" in output:
                    return True
            return False
        finally:
            qemu.kill()


@functools.cache
def has_kvm():
    """BRIX_KVM=0 turns it off, to see what a machine without it sees."""
    if os.environ.get("BRIX_KVM") == "0" or not os.access("/dev/kvm", os.R_OK | os.W_OK):
        return False
    if not VERDICT.exists():
        VERDICT.parent.mkdir(parents=True, exist_ok=True)
        VERDICT.write_text("works" if ovmf_starts() else "fails")
    return VERDICT.read_text() == "works"
