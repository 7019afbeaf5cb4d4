"""Compiles string tables into HII string packages, one for each language, and a header of token constants.

A table is a TOML file with one entry for each token:

    [STR_SAVE_AND_EXIT]
    token = 0x2A    # only where other code relies on the number
    en-US = "Save & Exit Setup"
    fr-FR = "..."   # and so on, for every one of LANGUAGES

Mistakes are reported as warnings, which the build turns into errors.
"""

import argparse
import re
import struct
import sys
import tomllib
import uuid
from pathlib import Path
from warnings import warn

from tools.output import assign_numbers, constants_header, write_if_changed

LANGUAGES = {
    "en-US": "English",
    "fr-FR": "Français",
    "zh-cht": "繁體中文",
    "chs": "简体中文",
    "ja-JP": "日本語",
    "de-DE": "Deutsch",
    "es-ES": "Español",
    "ru-RU": "Русский",
    "ko-KR": "한국어",
}
ENGLISH = "en-US"
LANGUAGE_NAME_TOKEN = 1
DRIVER_PACKAGE_LIST = uuid.UUID("5b1c7e0a-93d4-4f6b-8a27-c6e1d04b9f35")

PACKAGE_STRINGS = 0x04
PACKAGE_END = 0xDF
BLOCK_END = b"\x00"
BLOCK_STRING_UCS2 = b"\x14"
BLOCK_SKIP2 = b"\x21"

FORMAT_ARGUMENT = re.compile(r"%(?:%|[-+0,]*(\*?)\d*(?:\.\d+)?([lL]*[sSacdiuxXpgtr]))")


def format_arguments(text):
    return [star + conversion for star, conversion in FORMAT_ARGUMENT.findall(text) if conversion]


class StringTable:
    """The strings of one package list."""

    def __init__(self):
        self._texts = {}
        self._pinned = {}
        self.add("STR_LANGUAGE_NAME", LANGUAGES, LANGUAGE_NAME_TOKEN)

    def load(self, path):
        try:
            entries = tomllib.loads(Path(path).read_text(encoding="utf-8"))
        except tomllib.TOMLDecodeError as error:
            sys.exit(f"{path}: {error}")
        for name, entry in entries.items():
            token = entry.pop("token", None)
            self.add(name, entry, token, where=f"{Path(path).name}: ")

    def add(self, name, texts, token=None, where=""):
        """Adds a token. `texts` is {language: text}, or one text that reads the same in every language."""
        if isinstance(texts, str):
            texts = dict.fromkeys(LANGUAGES, texts)
        if name in self._texts:
            warn(f"{where}{name} is defined twice")
            if token is None:
                return
        elif token is not None and token in self._pinned.values():
            warn(f"{where}{name} is pinned to 0x{token:X}, which is taken")
        if wrong := texts.keys() ^ LANGUAGES.keys():
            warn(f"{where}{name} has missing or unknown languages: {', '.join(sorted(wrong))}")
        english = texts.get(ENGLISH, "")
        for language, text in texts.items():
            if format_arguments(text) != format_arguments(english):
                warn(f"{where}{name} takes other format arguments in {language} than in {ENGLISH}")
        self._texts[name] = {language: texts.get(language, english) for language in LANGUAGES}
        self._pinned[name] = token

    def __contains__(self, name):
        return name in self._texts

    def tokens(self):
        """{name: number}. Numbers that are not pinned are final once the last pinned token has been added."""
        return assign_numbers(self._pinned, LANGUAGE_NAME_TOKEN + 1)

    def header(self, source):
        return constants_header(source, "uint16_t", self.tokens().items())

    def packages(self):
        """The string packages of all languages, end to end."""
        names = {number: name for name, number in self.tokens().items()}
        return b"".join(string_package(language, {number: self._texts[name][language] for number, name in names.items()})
                        for language in LANGUAGES)


def package(kind, body):
    return struct.pack("<I", (4 + len(body)) | kind << 24) + body


def string_package(language, texts):
    blocks = []
    expected = 1
    for token, text in sorted(texts.items()):
        if token > expected:
            blocks.append(BLOCK_SKIP2 + struct.pack("<H", token - expected))
        blocks.append(BLOCK_STRING_UCS2 + (text + "\0").encode("utf-16-le"))
        expected = token + 1
    tag = language.encode() + b"\0"
    fields = struct.Struct("<II32xH")  # Header size, offset of the strings, language window, language name.
    size = 4 + fields.size + len(tag)
    return package(PACKAGE_STRINGS, fields.pack(size, size, LANGUAGE_NAME_TOKEN) + tag + b"".join(blocks) + BLOCK_END)


def package_list(guid, packages):
    body = packages + package(PACKAGE_END, b"")
    return guid.bytes_le + struct.pack("<I", 20 + len(body)) + body


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path, help="the folder that gets strings.h and strings.hii")
    parser.add_argument("tables", nargs="*", type=Path)
    arguments = parser.parse_args()

    table = StringTable()
    for path in arguments.tables:
        table.load(path)
    write_if_changed(arguments.output / "strings.h", table.header("resources/strings"))
    write_if_changed(arguments.output / "strings.hii", package_list(DRIVER_PACKAGE_LIST, table.packages()))


if __name__ == "__main__":
    main()
