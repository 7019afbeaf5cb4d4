"""The reference board under QEMU: `./dev run` for people, and Machine for tests."""

from tools.emulator.disk import FatDisk
from tools.emulator.machine import Machine
from tools.emulator.state import BUILD, State
from tools.emulator.variables import GLOBAL_VARIABLE, VariableStore

__all__ = ["BUILD", "FatDisk", "GLOBAL_VARIABLE", "Machine", "State", "VariableStore"]
