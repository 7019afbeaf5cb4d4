"""The built-in setup data, in the layout of engine/setup/setup_data_format.h."""

import struct
import uuid

from tools.forms.form_set import Control, Kind, Page
from tools.forms.stores import SPECIALS

ROOT_FORM_SET = uuid.UUID("3D0E6F41-8A52-4C97-B1D3-7F29C5A6E804")
ROOT_REF_OFFSET = 27
HEADER = struct.Struct("<20x16s4x7I")
SCREEN_STRINGS = struct.pack("<8x3H", 3, 4, 22)
ALIGNMENT = 8


def aligned(data):
    return data + bytes(-len(data) % ALIGNMENT)


def offset_list(records, base=0):
    """A count, the offset of each record from `base` bytes before the list, and the records."""
    offset = base + 4 + 4 * len(records)
    offsets = []
    for record in records:
        offsets.append(offset)
        offset += len(record)
    return struct.pack(f"<{1 + len(records)}I", len(records), *offsets) + b"".join(records)


def control_record(control, page):
    width = len(control.default)
    head = struct.pack("<8xIH6x3H2xIH6x2Q3H2x", control.variable, control.question_id, control.kind, page.number, control.target,
                       control.flags, control.help, control.opcode, control.condition, width, width, control.prompt)
    return aligned(head + 2 * control.default)


def variable_record(store, attributes, store_id, flags):
    return struct.pack("<16s80s3I12xH6x", store.guid.bytes_le, store.variable.encode("utf-16-le"), attributes, store_id, flags, store.size)


def special_record(store):
    kind, actions = SPECIALS[store.special]
    return variable_record(store, actions, kind, 0)


def page_records(form_set):
    """The records of the pages, and the area that holds their controls."""
    first = next(iter(form_set.pages.values()))
    root = Page(0, 0, 0, first.line, controls=[Control(Kind.SUBMENU, ROOT_REF_OFFSET, target=first.number)])
    records, controls = [], b""
    for page in [root, *form_set.pages.values()]:
        # A form that no link names becomes a tab.
        parent = page.parent or (0 if page.number <= first.number else first.number)
        record = struct.pack("<8x2H2x3H8xI", page is not root, page.form_id, page.title, page.number, parent, len(page.controls))
        for control in page.controls:
            record += struct.pack("<I", len(controls))
            controls += control_record(control, page)
        records.append(record)
    return records, controls


def setup_data(form_set):
    pages, controls = page_records(form_set)
    variables = [variable_record(store, store.attributes, store.id, store.flags) for store in form_set.variables]
    specials = [special_record(store) for store in form_set.stores.values() if store.special]
    identities = [struct.pack("<16s2H", ROOT_FORM_SET.bytes_le, 0, 0), struct.pack("<16s2H", form_set.guid.bytes_le, *form_set.classes)]

    data = aligned(bytes(HEADER.size))
    offsets = []

    def append(table):
        nonlocal data
        offsets.append(len(data))
        data = aligned(data + table)

    append(SCREEN_STRINGS)
    append(offset_list(pages, base=len(data)))
    append(controls)
    append(offset_list(variables))
    append(struct.pack("<I4x", len(form_set.package)))
    append(offset_list(specials))
    append(offset_list(identities))
    return HEADER.pack(ROOT_FORM_SET.bytes_le, *offsets) + data[HEADER.size:]
