"""The variables that questions are stored in."""

import re
import uuid
from dataclasses import dataclass, field

NON_VOLATILE, BOOT_ACCESS, RUNTIME_ACCESS = 0x1, 0x2, 0x4
NEVER_WRITTEN, CACHE_ONLY, EFI_VARIABLE = 0x2, 0x4, 0x1000

# How a store is kept: its variable's attributes, the flags of its record, and whether it has defaults.
KEEPING = {
    "saved": (NON_VOLATILE | BOOT_ACCESS, EFI_VARIABLE, True),
    "shared": (NON_VOLATILE | BOOT_ACCESS | RUNTIME_ACCESS, EFI_VARIABLE, True),
    "routed": (NON_VOLATILE | BOOT_ACCESS, 0, True),
    "private": (NON_VOLATILE | BOOT_ACCESS, EFI_VARIABLE, False),
    "global": (NON_VOLATILE | BOOT_ACCESS | RUNTIME_ACCESS, EFI_VARIABLE, False),
    "volatile": (BOOT_ACCESS, EFI_VARIABLE, False),
    "published": (BOOT_ACCESS, EFI_VARIABLE | NEVER_WRITTEN, False),
    "computed": (BOOT_ACCESS, NEVER_WRITTEN, False),
    "transient": (0, NEVER_WRITTEN | CACHE_ONLY, False),
}

# What a condition on the store stands for: its kind and its action flags.
SPECIALS = {
    "bootOptions": (1, 0),
    "bootMenu": (1, 1),
    "exitActions": (2, 1),
    "formSets": (3, 0),
    "languages": (5, 0),
    "legacyGroups": (7, 1),
    "drives": (8, 1),
    "addedFormSets": (14, 0),
    "healthDrivers": (16, 1),
    "healthControllers": (17, 1),
    "driverOptions": (18, 0),
    "volumeFile": (0, 2),
    "filePaths": (0, 4),
}

# The driver gives the indexes below this fixed meanings, so other drivers' stores must not land on them.
RESERVED_INDEXES = 55
FIRST_FREE_INDEX = 31
MAXIMUM_NAME_LENGTH = 39

FIELD_TYPE = re.compile(r"(?P<kind>[ui](?:8|16|32|64)|char)(?:\[(?P<count>\d+)\])?")


@dataclass
class Field:
    store: "Store" = field(repr=False)
    name: str
    kind: str
    count: int | None
    offset: int
    question_id: int = 0

    @property
    def element_size(self):
        return 2 if self.kind == "char" else int(self.kind[1:]) // 8

    @property
    def size(self):
        return self.element_size * (self.count or 1)

    @property
    def signed(self):
        return self.kind.startswith("i")

    @property
    def default(self):
        return bytes(self.store.defaults[self.offset:self.offset + self.size])

    def encode(self, line, value):
        try:
            return value.to_bytes(self.element_size, "little", signed=self.signed)
        except OverflowError:
            raise line.mistake(f"{value} does not fit {self.name}, which is {self.kind}") from None

    def set_default(self, line, values):
        if len(values) > (self.count or 1):
            raise line.mistake(f"{self.name} has too many defaults")
        data = b"".join(self.encode(line, value) for value in values)
        self.store.defaults[self.offset:self.offset + len(data)] = data


@dataclass
class Store:
    name: str
    variable: str
    guid: uuid.UUID
    keeping: str
    index: int | None = None
    id: int = 0
    special: str | None = None
    fields: dict = field(default_factory=dict)
    defaults: bytearray = field(default_factory=bytearray)

    size = property(lambda self: len(self.defaults))
    attributes = property(lambda self: KEEPING[self.keeping][0])
    flags = property(lambda self: KEEPING[self.keeping][1])
    has_defaults = property(lambda self: KEEPING[self.keeping][2])


def parse_guid(line, word, known):
    try:
        return known.get(word) or uuid.UUID(word)
    except ValueError:
        raise line.mistake(f"{word} is not a GUID") from None


def parse_store(line, guids, next_id):
    words = line.parse("name", "keeping", "guid", settings=("variable", "index", "id", "size", "special"))
    if words["keeping"] not in KEEPING:
        raise line.mistake(f"a store is kept in one of these ways: {', '.join(KEEPING)}")
    if "special" in words and words["special"] not in SPECIALS:
        raise line.mistake(f"special is one of: {', '.join(SPECIALS)}")
    store = Store(words["name"], words.get("variable", words["name"]), parse_guid(line, words["guid"], guids),
                  words["keeping"], line.number(words["index"]) if "index" in words else None,
                  line.number(words.get("id", str(next_id))), words.get("special"))
    if len(store.variable) > MAXIMUM_NAME_LENGTH:
        raise line.mistake(f"a variable's name has at most {MAXIMUM_NAME_LENGTH} characters")
    for child in line.children:
        add_field(store, child)
    size = line.number(words.get("size", str(store.size)))
    if size < store.size:
        raise line.mistake(f"the fields take {store.size} bytes")
    store.defaults += bytes(size - store.size)
    return store


def add_field(store, line):
    match = FIELD_TYPE.fullmatch(line.keyword)
    if not match:
        raise line.mistake(f"{line.keyword} is not a type")
    words = line.parse("name", settings=("at", "default"))
    offset = line.number(words.get("at", str(store.size)))
    if offset < store.size or words["name"] in store.fields:
        raise line.mistake(f"{words['name']} overlaps or repeats an earlier field")
    new = Field(store, words["name"], match["kind"], match["count"] and int(match["count"]), offset)
    store.fields[new.name] = new
    store.defaults += bytes(offset + new.size - store.size)
    if "default" in words:
        new.set_default(line, [line.number(word) for word in words["default"].split(",")])


def variable_list(line, stores):
    """The stores by setup variable index, with idle records in the gaps."""
    by_index = {}
    for store in sorted(stores, key=lambda store: store.index is None):
        if store.index is None:
            store.index = max([FIRST_FREE_INDEX - 1, *by_index]) + 1
        if by_index.setdefault(store.index, store) is not store:
            raise line.mistake(f"{store.name} and {by_index[store.index].name} have the same index")
    count = max(RESERVED_INDEXES, max(by_index, default=0) + 1)
    return [by_index.get(index) or Store("", f"Unused{index}", uuid.UUID(int=0), "transient") for index in range(count)]
