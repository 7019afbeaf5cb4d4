"""ZIP archives of one entry, as the update server offers firmware images."""

import struct
import zlib


def zip_of(name, data):
    """A local file header and the entry's DEFLATE data; all that the online update reads."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(data) + packer.flush()
    header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, zlib.crc32(data), len(packed), len(data),
                         len(name), 0)
    return header + name.encode() + packed
