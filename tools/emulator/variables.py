"""Reads and writes the UEFI variables in OVMF's variable store. Write only while the machine is off."""

import struct
import uuid
from collections import namedtuple
from pathlib import Path

GLOBAL_VARIABLE = uuid.UUID("8be4df61-93ca-11d2-aa0d-00e098032b8c")
NON_VOLATILE_RUNTIME = 7

# board/variables serves these global variables from copies under its own GUID.
KEPT_BY_BOARD = {"Timeout", "PlatformLang"}
KEPT_GUID = uuid.UUID("9c4e1b70-2a6d-4e85-b3f9-0d7a65c8e214")

VOLUME_HEADER_LENGTH = struct.Struct("<48xH")
STORE_HEADER = struct.Struct("<16xI8x")
# Start mark, state, attributes, name size, data size and vendor, around the fields for authenticated writes.
RECORD_HEADER = struct.Struct("<HBxI28xII16s")
START_MARK = 0x55AA
STATE_OFFSET = 2
STATE_ADDED = 0x3F
STATE_BEING_REPLACED = 0x3E
STATE_DELETED = 0x3C

Record = namedtuple("Record", "offset state key attributes data")


def key_of(name, guid):
    guid = uuid.UUID(str(guid))
    return name, KEPT_GUID if guid == GLOBAL_VARIABLE and name in KEPT_BY_BOARD else guid


def parse(image):
    """The records, and the range of the free space after them."""
    store, = VOLUME_HEADER_LENGTH.unpack_from(image)
    size, = STORE_HEADER.unpack_from(image, store)
    records = []
    offset = store + STORE_HEADER.size
    while offset + RECORD_HEADER.size <= store + size:
        mark, state, attributes, name_size, data_size, vendor = RECORD_HEADER.unpack_from(image, offset)
        if mark != START_MARK:
            break
        name = offset + RECORD_HEADER.size
        data = name + name_size
        if state in (STATE_ADDED, STATE_BEING_REPLACED):
            key = image[name:data].decode("utf-16-le").rstrip("\0"), uuid.UUID(bytes_le=vendor)
            records.append(Record(offset, state, key, attributes, bytes(image[data:data + data_size])))
        offset = (data + data_size + 3) & ~3
    return records, range(offset, store + size)


class VariableStore:
    def __init__(self, path):
        self.path = Path(path)

    def all(self):
        """{(name, GUID): data}"""
        records, _ = parse(self.path.read_bytes())
        return {record.key: record.data for record in records}

    def get(self, name, guid=GLOBAL_VARIABLE):
        """The data, or None."""
        return self.all().get(key_of(name, guid))

    def set(self, name, data, guid=GLOBAL_VARIABLE, attributes=NON_VOLATILE_RUNTIME):
        """As SetVariable: without data it deletes."""
        key = key_of(name, guid)
        image = bytearray(self.path.read_bytes())
        records, free = parse(image)
        for record in records:
            if record.key == key:
                image[record.offset + STATE_OFFSET] = STATE_DELETED
        if data:
            stored_name = (name + "\0").encode("utf-16-le")
            header = RECORD_HEADER.pack(START_MARK, STATE_ADDED, attributes, len(stored_name), len(data), key[1].bytes_le)
            record = header + stored_name + bytes(data)
            if len(record) > len(free):
                raise ValueError(f"no room for {name} in {self.path}")
            image[free.start:free.start + len(record)] = record
        self.path.write_bytes(image)

    def boot_options(self):
        """{number: description}, in the order of BootOrder."""
        options = {}
        for number, in struct.iter_unpack("<H", self.get("BootOrder") or b""):
            option = self.get(f"Boot{number:04X}") or b""
            options[number] = option[6:len(option) & ~1].decode("utf-16-le", "replace").partition("\0")[0]
        return options
