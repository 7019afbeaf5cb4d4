"""Turns a description into a forms package, noting where each control's opcodes lie in it."""

import struct
import uuid
from dataclasses import dataclass, field
from enum import IntEnum

from tools.forms.ifr import END, Op, expression, opcode
from tools.forms.stores import EFI_VARIABLE, parse_guid, parse_store, variable_list
from tools.forms.syntax import Line
from tools.forms.texts import Texts
from tools.strings import package

PACKAGE_FORMS = 0x02
PACKAGE_HEADER_SIZE = 4
PLATFORM_SETUP_CLASS = uuid.UUID("93039971-8545-4B04-B45E-32EB8326040E")
CLASS_EXTENSION = uuid.UUID("0F0B1735-87A0-4193-B266-538C38AF48CE")
EXTENSION_CLASS, EXTENSION_SUBCLASS = 3, 4

OPTION_DEFAULT = 0x10 | 0x20  # Standard and manufacturing.
CHECKBOX_DEFAULT = 0x01 | 0x02
DISPLAY_SIGNED, DISPLAY_UNSIGNED, DISPLAY_HEXADECIMAL = 0x00, 0x10, 0x20
IN_REAL_TIME_CLOCK = 0x10
LIST_VALUE = 0xFFFF
NO_PAGE = 0xFFFF
NO_OFFSET = 0xFFFF

# A question's flags: as the opcode has them, and as the control record has them.
QUESTION_FLAGS = {"readonly": (0x01, 0x10), "interactive": (0x04, 0x20), "reset": (0x10, 0x08), "administrator": (0, 0x04)}
CONTROL_VISIBLE = 0x01
REFRESH_SHIFT = 8
REFRESH_UNITS_PER_SECOND = 5


class Kind(IntEnum):
    SUBMENU = 1
    TEXT = 3
    DATE = 4
    TIME = 5
    ONE_OF = 6
    SUBTITLE = 8
    INCONSISTENT = 9
    CHECKBOX = 10
    NUMERIC = 11
    PASSWORD = 13
    STRING = 19
    NO_SUBMIT = 22
    ACTION = 27


@dataclass
class Control:
    kind: Kind
    opcode: int = 0
    condition: int = 0
    prompt: int = 0
    help: int = 0
    question_id: int = 0
    variable: int = 0
    flags: int = CONTROL_VISIBLE
    target: int = NO_PAGE
    default: bytes = b""


@dataclass
class Page:
    number: int
    form_id: int
    title: int
    line: Line
    parent: int | None = None
    controls: list = field(default_factory=list)


def walk(lines):
    for line in lines:
        yield line
        yield from walk(line.children)


class FormSet:
    """Compiles on construction."""

    QUESTIONS = ("oneof", "checkbox", "numeric", "string", "password")

    def __init__(self, line, translations):
        words = line.parse("guid", "title", "help", settings=("class", "subclass"))
        self.guid = parse_guid(line, words["guid"], {})
        self.classes = [line.number(words.get(name, "0")) for name in ("class", "subclass")]
        self.texts = Texts(translations)
        self.stores = {}
        self.pages = {}
        self.question_ids = {}  # Of the interactive questions, by name.
        self._last_question_id = 0
        self._condition = 0
        self._code = bytearray()

        self._declare(line)
        self.variables = variable_list(line, self.stores.values())
        self._open(line, words)
        for page in self.pages.values():
            self._form(page)
        self._code += END
        self.package = package(PACKAGE_FORMS, bytes(self._code))

    def _declare(self, form_set):
        guids = {}
        for line in form_set.only("guid", "store", "form"):
            if line.keyword == "guid":
                words = line.parse("name", "guid")
                guids[words["name"]] = parse_guid(line, words["guid"], {})
            elif line.keyword == "store":
                store = parse_store(line, guids, len(self.stores) + 1)
                if self.stores.setdefault(store.name, store) is not store:
                    raise line.mistake(f"there is a store {store.name} already")
            else:
                words = line.parse("name", "id", "title")
                page = Page(len(self.pages) + 1, line.number(words["id"]), self.texts.token(line, words["title"]), line)
                if words["name"] in self.pages or any(other.form_id == page.form_id for other in self.pages.values()):
                    raise line.mistake("another form has that name or id")
                self.pages[words["name"]] = page
        if not self.pages:
            raise form_set.mistake("there is no form")
        for store in self.stores.values():
            for each in store.fields.values():
                each.question_id = self._new_question_id()
        self._hide_questions_in_first_form()

    def _hide_questions_in_first_form(self):
        """Conditions and the loading of defaults work on questions, so every number needs one, if only a hidden one."""
        asked = set()
        for line in walk(page.line for page in self.pages.values()):
            if line.keyword in self.QUESTIONS and line.words:
                if line.words[0] in asked:
                    raise line.mistake(f"{line.words[0]} has a question already")
                asked.add(line.words[0])
        first = next(iter(self.pages.values())).line
        hidden = [Line(first.place, "numeric", [name, "''"])
                  for store in self.stores.values() for each in store.fields.values()
                  if not each.count and (name := f"{store.name}.{each.name}") not in asked]
        first.children.append(Line(first.place, "suppress", ["True"], hidden))

    def _new_question_id(self):
        self._last_question_id += 1
        return self._last_question_id

    def _field(self, line, name):
        store, _, field_name = name.partition(".")
        if store not in self.stores or field_name not in self.stores[store].fields:
            raise line.mistake(f"there is no field {name}")
        return self.stores[store].fields[field_name]

    def _offset(self):
        return PACKAGE_HEADER_SIZE + len(self._code)

    def _open(self, line, words):
        title, help_token = (self.texts.token(line, words[name]) for name in ("title", "help"))
        self._code += opcode(Op.FORM_SET, "16sHHB16s", self.guid.bytes_le, title, help_token, 1, PLATFORM_SETUP_CLASS.bytes_le, scope=True)
        for extension, value in zip((EXTENSION_CLASS, EXTENSION_SUBCLASS), self.classes):
            self._code += opcode(Op.GUID, "16sBH", CLASS_EXTENSION.bytes_le, extension, value)
        for default_id in range(2):
            self._code += opcode(Op.DEFAULTSTORE, "HH", 0, default_id)
        for store in self.stores.values():
            name = store.variable.encode() + b"\0"
            if store.fields and store.flags & EFI_VARIABLE:
                self._code += opcode(Op.VARSTORE_EFI, "H16sIH", store.id, store.guid.bytes_le, store.attributes, store.size, tail=name)
            elif store.fields:
                self._code += opcode(Op.VARSTORE, "16sHH", store.guid.bytes_le, store.id, store.size, tail=name)

    def _form(self, page):
        self._page = page
        self._code += opcode(Op.FORM, "HH", page.form_id, page.title, scope=True)
        self._statements(page.line)
        self._code += END

    def _statements(self, parent):
        for line in parent.children:
            compile_statement = getattr(self, f"_compile_{line.keyword}", None)
            if not compile_statement:
                raise line.mistake(f"{line.keyword} does not belong in a form")
            compile_statement(line)

    def _add(self, kind, code, **fields):
        control = Control(kind, self._offset(), self._condition, **fields)
        self._page.controls.append(control)
        self._code += code
        return control

    # Conditions.

    def _expression(self, line, source):
        return expression(line, source, lambda name: self._field(line, name).question_id)

    def _conditional(self, line, op, source):
        outer = self._condition
        self._condition = outer or self._offset()
        self._code += opcode(op, scope=True) + self._expression(line, source)
        self._statements(line)
        self._code += END
        self._condition = outer

    def _compile_suppress(self, line):
        self._conditional(line, Op.SUPPRESS_IF, " ".join(line.words))

    def _compile_gray(self, line):
        self._conditional(line, Op.GRAY_OUT_IF, " ".join(line.words))

    def _special(self, line, name, value):
        if not self._field(line, name).store.special:
            raise line.mistake(f"{name} is not in a special store")
        if self._condition:
            raise line.mistake(f"{line.keyword} cannot stand inside another condition")
        self._conditional(line, Op.SUPPRESS_IF, f"{name} == {value}")

    def _compile_list(self, line):
        self._special(line, line.parse("count")["count"], LIST_VALUE)

    def _compile_command(self, line):
        words = line.parse("field", "value")
        self._special(line, words["field"], words["value"])

    def _rule(self, line, kind, op):
        if len(line.words) < 3 or line.words[1] != "if":
            raise line.mistake(f"{line.keyword} needs: message, if, condition")
        self._page.controls.append(Control(kind, condition=self._condition or self._offset()))
        self._code += opcode(op, "H", self.texts.token(line, line.words[0]), scope=True)
        self._code += self._expression(line, " ".join(line.words[2:])) + END

    def _compile_nosubmit(self, line):
        self._rule(line, Kind.NO_SUBMIT, Op.NO_SUBMIT_IF)

    def _compile_inconsistent(self, line):
        self._rule(line, Kind.INCONSISTENT, Op.INCONSISTENT_IF)

    # Statements.

    def _help(self, line, *other_children):
        helps = [child for child in line.only("help", *other_children) if child.keyword == "help"]
        return self.texts.token(helps[0], helps[0].parse("text")["text"]) if helps else self.texts.token(line, "''")

    def _compile_subtitle(self, line):
        prompt = self.texts.token(line, line.parse("text")["text"])
        self._add(Kind.SUBTITLE, opcode(Op.SUBTITLE, "HHB", prompt, 0, 0), prompt=prompt)

    def _compile_text(self, line):
        prompt, value = (self.texts.token(line, word) for word in line.parse("prompt", "value").values())
        help_token = self._help(line)
        self._add(Kind.TEXT, opcode(Op.TEXT, "HHH", prompt, help_token, value), prompt=prompt, help=help_token)

    def _compile_separator(self, line):
        self._compile_text(Line(line.place, line.keyword, ["':--:'", "''"]))

    # Questions.

    def _words(self, line, *names, flags=(), settings=()):
        return line.parse(*names, flags=(*QUESTION_FLAGS, *flags), settings=("refresh", *settings))

    def _question(self, line, words, kind, op, details, stored=None, scope=b"", children=()):
        """Emits the question's header, its own `details` and what its `scope` holds."""
        prompt, help_token = self.texts.token(line, words["prompt"]), self._help(line, *children)
        question_id = stored.question_id if stored else self._new_question_id()
        chosen = [bits for name, bits in QUESTION_FLAGS.items() if name in words]
        flags = CONTROL_VISIBLE | sum(control_bit for _, control_bit in chosen)
        if "refresh" in words:
            seconds = line.number(words["refresh"])
            scope += opcode(Op.REFRESH, "B", seconds)
            flags |= min(seconds * REFRESH_UNITS_PER_SECOND, 0xFF) << REFRESH_SHIFT
        if "interactive" in words:
            name = stored.name if stored else words.get("name", "")
            if not name or self.question_ids.setdefault(name, question_id) != question_id:
                raise line.mistake("an interactive question needs a name of its own")
        place = (stored.store.id, stored.offset) if stored else (0, NO_OFFSET)
        code = opcode(op, "HHHHHB", prompt, help_token, question_id, *place, sum(bit for bit, _ in chosen), tail=details, scope=bool(scope))
        control = self._add(kind, code + (scope + END if scope else b""), prompt=prompt, help=help_token, question_id=question_id, flags=flags)
        if stored:
            control.variable = stored.store.index
            control.default = stored.default if stored.store.has_defaults and kind != Kind.PASSWORD else b""
        return control

    def _number_field(self, line, words):
        stored = self._field(line, words["field"])
        if stored.count:
            raise line.mistake(f"{words['field']} is not a single number")
        if "default" in words:
            stored.set_default(line, [line.number(words["default"])])
        return stored, int.from_bytes(stored.default, "little", signed=stored.signed)

    @staticmethod
    def _size_code(stored):
        return stored.size.bit_length() - 1

    def _range(self, line, stored, display, limits):
        return bytes([self._size_code(stored) | display]) + b"".join(stored.encode(line, limit) for limit in limits)

    def _compile_numeric(self, line):
        words = self._words(line, "field", "prompt", flags=("hex",), settings=("range", "step", "default"))
        stored, default = self._number_field(line, words)
        span = 1 << 8 * stored.size
        lowest = -span // 2 if stored.signed else 0
        low, _, high = words.get("range", f"{lowest}..{lowest + span - 1}").partition("..")
        low, high = line.number(low), line.number(high)
        if not low <= default <= high:
            raise line.mistake(f"the default, {default}, is out of range")
        display = DISPLAY_HEXADECIMAL if "hex" in words else DISPLAY_SIGNED if stored.signed else DISPLAY_UNSIGNED
        details = self._range(line, stored, display, (low, high, line.number(words.get("step", "1"))))
        scope = opcode(Op.DEFAULT, "HB", 0, self._size_code(stored), tail=stored.default) if stored.store.has_defaults else b""
        self._question(line, words, Kind.NUMERIC, Op.NUMERIC, details, stored, scope)

    def _options(self, line):
        for child in line.children:
            if child.keyword == "option":
                words = child.parse("value", "text")
                yield child.number(words["value"]), self.texts.token(child, words["text"])
            elif child.keyword == "options":
                words = child.parse("range", "format", settings=("step",))
                low, _, high = words["range"].partition("..")
                for value in range(child.number(low), child.number(high) + 1, child.number(words.get("step", "1"))):
                    yield value, self.texts.token(child, words["format"].replace("%d", str(value)))

    def _compile_oneof(self, line):
        words = self._words(line, "field", "prompt", settings=("default",))
        stored, default = self._number_field(line, words)
        options = list(self._options(line))
        values = [value for value, _ in options]
        if values.count(default) != 1 or len(set(values)) != len(values):
            raise line.mistake(f"the options must differ, and one must be the default, {default}")
        marked = default if stored.store.has_defaults else None
        scope = b"".join(opcode(Op.ONE_OF_OPTION, "HBB", token, OPTION_DEFAULT if value == marked else 0, self._size_code(stored), tail=stored.encode(line, value))
                         for value, token in options)
        details = self._range(line, stored, DISPLAY_UNSIGNED, (min(values), max(values), 0))
        self._question(line, words, Kind.ONE_OF, Op.ONE_OF, details, stored, scope, ("option", "options"))

    def _compile_checkbox(self, line):
        words = self._words(line, "field", "prompt", settings=("default",))
        stored, default = self._number_field(line, words)
        if stored.size != 1:
            raise line.mistake("a checkbox takes one byte")
        self._question(line, words, Kind.CHECKBOX, Op.CHECKBOX, bytes([CHECKBOX_DEFAULT if default else 0]), stored)

    def _text_question(self, line, kind, op, layout):
        words = self._words(line, "field", "prompt", settings=("minimum",))
        stored = self._field(line, words["field"])
        if stored.kind != "char" or not stored.count:
            raise line.mistake(f"{words['field']} is not a run of characters")
        self._question(line, words, kind, op, struct.pack(layout, line.number(words.get("minimum", "0")), stored.count), stored)

    def _compile_string(self, line):
        self._text_question(line, Kind.STRING, Op.STRING, "<BBx")

    def _compile_password(self, line):
        self._text_question(line, Kind.PASSWORD, Op.PASSWORD, "<HH")

    def _clock_question(self, line, kind, op):
        control = self._question(line, self._words(line, "prompt"), kind, op, bytes([IN_REAL_TIME_CLOCK]))
        control.flags |= REFRESH_UNITS_PER_SECOND << REFRESH_SHIFT

    def _compile_date(self, line):
        self._clock_question(line, Kind.DATE, Op.DATE)

    def _compile_time(self, line):
        self._clock_question(line, Kind.TIME, Op.TIME)

    def _compile_action(self, line):
        words = self._words(line, "name", "prompt") | {"interactive": True}
        self._question(line, words, Kind.ACTION, Op.ACTION, struct.pack("<H", 0))

    def _link(self, line, words, target):
        self._question(line, words, Kind.SUBMENU, Op.REF, struct.pack("<H", target.form_id)).target = target.number

    def _compile_goto(self, line):
        words = self._words(line, "form", settings=("prompt", "name"))
        target = self.pages.get(words["form"])
        if not target:
            raise line.mistake(f"there is no form {words['form']}")
        if target.parent is None and target.number > self._page.number:
            target.parent = self._page.number
        self._link(line, {"prompt": target.line.words[2]} | words, target)

    def _compile_entry(self, line):
        self._link(line, self._words(line, "prompt"), self._page)
