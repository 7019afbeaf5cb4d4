"""Builds a firmware volume, in the layout of the UEFI Platform Initialization standard, from a manifest.

See board/volume.toml for what a manifest holds.
"""

import argparse
import struct
import tomllib
import uuid
from pathlib import Path

from tools.output import write_if_changed

FILE_SYSTEM_2 = uuid.UUID("8c8ce578-8a3d-4f1c-9935-896185c32dd3")
APRIORI_FILE = uuid.UUID("fc510ee7-ffdc-11d4-bd41-0080c73c8881")

FILE_FREEFORM = 0x02
FILE_DRIVER = 0x07

SECTION_PE32 = 0x10
SECTION_DXE_DEPEX = 0x13
SECTION_USER_INTERFACE = 0x15
SECTION_FREEFORM_SUBTYPE_GUID = 0x18
SECTION_RAW = 0x19

DEPEX_TRUE = b"\x06\x08"
BLOCK_SIZE = 0x1000
ERASED = b"\xff"
FILE_HEADER_SIZE = 24
FILE_CHECKSUM_PRESENT = 0x40
FILE_STATE_VALID = 0xF8  # Header and data written, with the bits inverted as on flash that erases to ones.
VOLUME_ATTRIBUTES = 0x00030E06  # Readable, memory mapped, erases to ones, aligned to 8 bytes.


def pad(data, alignment, filler):
    return data + filler * (-len(data) % alignment)


def size24(size):
    return size.to_bytes(3, "little")


def section(kind, body):
    return size24(4 + len(body)) + bytes([kind]) + body


def join_sections(sections):
    # Padding after the last section would make the whole file unreadable.
    return b"".join(pad(each, 4, b"\0") for each in sections[:-1]) + sections[-1]


def firmware_file(guid, kind, sections):
    body = join_sections(sections)
    fields = bytes([kind, FILE_CHECKSUM_PRESENT]) + size24(FILE_HEADER_SIZE + len(body))
    checksums = bytes([-sum(guid.bytes_le + fields) & 0xFF, -sum(body) & 0xFF])
    return guid.bytes_le + checksums + fields + bytes([FILE_STATE_VALID]) + body


def firmware_volume(files):
    layout = struct.Struct("<16x16sQ4sIHHHxBII8x")
    body = b"".join(pad(each, 8, ERASED) for each in files)
    blocks = -(-(layout.size + len(body)) // BLOCK_SIZE)

    def header(checksum):
        return layout.pack(FILE_SYSTEM_2.bytes_le, blocks * BLOCK_SIZE, b"_FVH", VOLUME_ATTRIBUTES, layout.size,
                           checksum, 0, 2, blocks, BLOCK_SIZE)

    checksum = -sum(word for word, in struct.iter_unpack("<H", header(0))) & 0xFFFF
    return pad(header(checksum) + body, BLOCK_SIZE, ERASED)


def build(manifest, read, with_images=True):
    """The volume that a parsed manifest describes. `read` turns a path of the manifest into bytes."""
    files = []
    drivers = []
    for name, entry in manifest.items():
        guid = uuid.UUID(entry["guid"])
        sections = []
        if "image" in entry:
            drivers.append(guid)
            if with_images:
                sections += [section(SECTION_DXE_DEPEX, DEPEX_TRUE), section(SECTION_PE32, read(entry["image"]))]
        if "raw" in entry:
            sections.append(section(SECTION_RAW, read(entry["raw"])))
        for subtype, path in entry.get("freeform", {}).items():
            sections.append(section(SECTION_FREEFORM_SUBTYPE_GUID, uuid.UUID(subtype).bytes_le + read(path)))
        sections.append(section(SECTION_USER_INTERFACE, (name + "\0").encode("utf-16-le")))
        files.append(firmware_file(guid, FILE_DRIVER if "image" in entry else FILE_FREEFORM, sections))
    # The a priori file makes the dispatcher start the drivers in the manifest's order.
    order = section(SECTION_RAW, b"".join(guid.bytes_le for guid in drivers))
    return firmware_volume([firmware_file(APRIORI_FILE, FILE_FREEFORM, [order])] + files)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("manifest", type=Path)
    parser.add_argument("output", type=Path)
    parser.add_argument("--build", type=Path, required=True, help="the build folder")
    parser.add_argument("--without-images", action="store_true", help="for the simulator, which links the drivers in")
    arguments = parser.parse_args()

    def read(path):
        return (Path(path) if path.startswith("resources/") else arguments.build / path).read_bytes()

    manifest = tomllib.loads(arguments.manifest.read_text())
    write_if_changed(arguments.output, build(manifest, read, not arguments.without_images))


if __name__ == "__main__":
    main()
