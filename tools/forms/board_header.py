"""What the board's drivers compile against: the stores' layouts and defaults, question ids and named tokens."""

import struct
import textwrap

NVAR_VALID, NVAR_INLINE_GUID, NVAR_ASCII_NAME = 0x80, 0x04, 0x02
NVAR_NO_UPDATE = b"\xff" * 3
NVAR_HEADER_SIZE = 10


def default_store(stores):
    """The contents of "StdDefaults"."""
    records = b""
    for store in stores:
        body = store.guid.bytes_le + store.variable.encode() + b"\0" + store.defaults
        flags = NVAR_VALID | NVAR_INLINE_GUID | NVAR_ASCII_NAME
        records += struct.pack("<4sH3sB", b"NVAR", NVAR_HEADER_SIZE + len(body), NVAR_NO_UPDATE, flags) + body
    return records


def capitalised(name):
    return name[0].upper() + name[1:]


def byte_list(data):
    return textwrap.fill(", ".join(map(str, data)), 120, initial_indent="      ", subsequent_indent="      ")


def layout(store):
    lines = [f"struct [[gnu::packed]] {store.name} {{",
             f'  static constexpr VariableId kId{{u"{store.variable}", "{store.guid}"_guid}};',
             f"  static constexpr uint32_t kAttributes = {store.attributes};",
             f"  static constexpr uint8_t kDefaults[] = {{\n{byte_list(store.defaults)}}};"]
    end = 0
    for field in store.fields.values():
        if field.offset > end:
            lines.append(f"  uint8_t unused{end}[{field.offset - end}];")
        kind = "char16_t" if field.kind == "char" else f"{'' if field.signed else 'u'}int{field.kind[1:]}_t"
        lines.append(f"  {kind} {field.name}{f'[{field.count}]' if field.count else ''};")
        end = field.offset + field.size
    if store.size > end:
        lines.append(f"  uint8_t unused{end}[{store.size - end}];")
    return "\n".join(lines) + "\n};\n"


def board_header(form_set):
    stores = [store for store in form_set.stores.values() if store.fields and store.keeping != "transient"]
    with_defaults = [store for store in stores if store.has_defaults]
    rows = "".join(f"    {{{store.name}::kId, {store.name}::kAttributes, {store.name}::kDefaults}},\n" for store in with_defaults)
    constants = [(f"kForm{name}", page.form_id) for name, page in form_set.pages.items()]
    constants += [(f"kQuestion{capitalised(name)}", number) for name, number in form_set.question_ids.items()]
    constants += [(f"kText{capitalised(name)}", token) for name, token in form_set.texts.named.items()]
    return "\n".join([
        "// Generated from resources/forms. Do not edit.\n#pragma once\n",
        '#include "platform/base/variable.h"\n',
        "namespace board::forms {\n",
        *map(layout, stores),
        "struct StoreDefaults {\n  VariableId id;\n  uint32_t attributes;\n  ByteView defaults;\n};\n",
        f"inline constexpr StoreDefaults kStoreDefaults[] = {{\n{rows}}};\n",
        f"inline constexpr uint8_t kDefaultStore[] = {{\n{byte_list(default_store(with_defaults))}}};\n",
        *(f"inline constexpr uint16_t {name} = {number};" for name, number in constants),
        "\n}  // namespace board::forms\n",
    ])
