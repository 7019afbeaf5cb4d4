"""What the resource compilers share: writing outputs and numbering named things."""

from pathlib import Path


def write_if_changed(path, content):
    """Leaves an unchanged file alone, so that the build does not redo what depends on it."""
    path = Path(path)
    data = content.encode() if isinstance(content, str) else bytes(content)
    if not path.exists() or path.read_bytes() != data:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


def constants_header(source, kind, constants):
    """A C++ header that gives each (name, number) of `constants` as a constant of the type `kind`."""
    lines = "".join(f"inline constexpr {kind} {name} = 0x{number:04X};\n" for name, number in constants)
    return f"// Generated from {source}. Do not edit.\n#pragma once\n\n#include <cstdint>\n\n{lines}"


def assign_numbers(pinned, first):
    """Completes {name: number or None}. Free numbers start above every pinned one, so a pinned run stays whole."""
    free = max([first - 1] + [number for number in pinned.values() if number is not None])
    return {name: (free := free + 1) if number is None else number for name, number in pinned.items()}
