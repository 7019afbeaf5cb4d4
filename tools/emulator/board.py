"""The QEMU machine that the reference board is."""

from tools.emulator.kvm import has_kvm
from tools.emulator.state import BUILD, OVMF_CODE

FLASH_SLOT = 0x1E  # Where board/flash_chip.cpp looks.
SATA_SLOT = 0x11  # Where the board's processor has its controller.


def quoted(path):
    return str(path).replace(",", ",,")


def drive(name, path, read_only=False):
    return ["-drive", f"if=none,id={name},format=raw,file={quoted(path)}" + (",readonly=on" if read_only else "")]


def qemu_command(state, *, qmp=None, disks=(), flash=True, stick=True, launcher=True, display="ramfb", extra=()):
    """`disks` are raw images for the SATA ports. Without `launcher` it is bare OVMF with the same devices.
    `display` is "ramfb", "VGA" (the standard VGA) or None for none at all. `stick` may also be "read-only"."""
    command = ["qemu-system-x86_64", "-name", "Brix Setup", "-nodefaults", "-machine", "q35", "-m", "512", "-cpu", "max"]
    command += ["-accel", "kvm" if has_kvm() else "tcg"]
    command += ["-drive", f"if=pflash,format=raw,readonly=on,file={OVMF_CODE}"]
    command += ["-drive", f"if=pflash,format=raw,file={quoted(state.variables.path)}"]
    command += ["-chardev", f"file,id=debug,path={quoted(state.log)}", "-device", "isa-debugcon,iobase=0xE9,chardev=debug"]
    # With ramfb, unlike the standard VGA, the first mode that is 1024 wide is 1024x768.
    if display:
        command += ["-device", display]
    command += ["-device", "qemu-xhci,id=usb", "-device", "usb-tablet"]
    if launcher:
        command += ["-kernel", str(BUILD / "launcher.efi")]
    if flash:
        command += drive("flash", state.flash) + ["-device", f"virtio-blk-pci,drive=flash,addr={FLASH_SLOT:#x}"]
    if stick:
        command += drive("stick-image", state.stick.path, read_only=stick == "read-only")
        command += ["-device", "usb-storage,id=stick,drive=stick-image,removable=on"]
    if disks:
        command += ["-device", f"ahci,id=sata,addr={SATA_SLOT:#x}"]
    for port, disk in enumerate(disks):
        command += drive(f"disk{port}", disk) + ["-device", f"ide-hd,drive=disk{port},bus=sata.{port}"]
    if not {"-netdev", "-nic", "-net"} & set(extra):
        command += ["-netdev", "user,id=net,restrict=on", "-device", "virtio-net-pci,netdev=net,romfile="]
    if qmp:
        command += ["-qmp", f"unix:{quoted(qmp)},server=on,wait=off"]
    return command + [str(argument) for argument in extra]
