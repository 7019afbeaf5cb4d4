"""The string compiler and the picture pipeline. The end-to-end tests show that firmware accepts what they make."""

import subprocess
import sys
import tomllib
from pathlib import Path

import pytest

from tools.strings import LANGUAGES, StringTable


def texts(english, **others):
    return dict.fromkeys(LANGUAGES, english) | others


def test_pinned_tokens_keep_their_numbers_and_gaps_are_skipped():
    table = StringTable()
    table.add("STR_FREE", "f")
    table.add("STR_PINNED", "p", token=5)
    assert table.tokens() == {"STR_LANGUAGE_NAME": 1, "STR_PINNED": 5, "STR_FREE": 6}
    assert table.packages().count(b"\x21\x03\x00" b"\x14p\0\0\0" b"\x14f\0\0\0" b"\0") == len(LANGUAGES)


@pytest.mark.parametrize("name, translations, token, complaint", [
    ("STR_TAKEN", "again", None, "twice"),
    ("STR_NEW", "text", 5, "taken"),
    ("STR_NEW", {"en-US": "text"}, None, "languages"),
    ("STR_NEW", texts("%s of %d", chs="%d / %s"), None, "format arguments in chs"),
])
def test_mistakes_in_a_table_are_reported(name, translations, token, complaint):
    table = StringTable()
    table.add("STR_TAKEN", "text", token=5)
    with pytest.warns(UserWarning, match=complaint):
        table.add(name, translations, token)


def test_redrawing_a_picture_leaves_the_header_alone(tmp_path):
    def draw_and_build(colour):
        sources = [tmp_path / "1837-fan-0.svg", tmp_path / "usb-stick.svg"]
        for source in sources:
            source.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">'
                              f'<rect width="2" height="2" fill="{colour}"/></svg>')
        subprocess.run([sys.executable, "-m", "tools.pictures", tmp_path, *sources], check=True)
        return (tmp_path / "pictures.h").stat().st_mtime_ns, (tmp_path / "pictures.bin").read_bytes()

    first_time, first_set = draw_and_build("red")
    second_time, second_set = draw_and_build("blue")
    assert second_time == first_time and second_set != first_set
    header = (tmp_path / "pictures.h").read_text()
    assert "kPictureFan0 = 0x072D;" in header and "kPictureUsbStick = 0x1000;" in header


def test_a_switch_names_its_halves_as_the_lighting_list_names_its_rows():
    # One thing, one word: a user who reads "ON" in the F4 list and on the NIMB button expects it on a switch too.
    texts = tomllib.loads((Path(__file__).parents[2] / "resources/strings/pages.toml").read_text(encoding="utf-8"))
    for language in LANGUAGES:
        for half in ("ON", "OFF"):
            row = texts[f"STR_LED_{half}"][language]
            assert texts[f"STR_SWITCH_{half}_CAPITALS"][language] == row, language
            assert texts[f"STR_SWITCH_{half}"][language].upper() == row, language
