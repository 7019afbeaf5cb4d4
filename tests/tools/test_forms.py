"""The forms compiler's complaints. The engine's tests show that it agrees with the driver's own parser."""

import pytest

from tools.forms.__main__ import compile_forms
from tools.forms.syntax import Mistake

PREAMBLE = """\
formset 7B59104A-C00D-4158-87FF-F04D6396A915 'Setup' ''
  store Setup saved EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9 index=0
    u8 mode
  form Root 1 'Root'
"""


@pytest.mark.parametrize("statement, reason", [
    ("checkbox Setup.mood 'Mode'", "no field Setup.mood"),
    ("checkbox Setup.mode 'Mode", "not closed"),
    ("checkbox Setup.mode 'Mode' rest", "does not take rest"),
    ("numeric Setup.mode 'Mode' range=0..300", "300 does not fit"),
    ("numeric Setup.mode 'Mode' range=1..5", "default, 0, is out of range"),
    ("oneof Setup.mode 'Mode'", "one must be the default"),
    ("suppress Setup.mode < 2", "cannot hold"),
    ("list Setup.mode", "not in a special store"),
    ("goto Nowhere", "no form Nowhere"),
    ("use Missing", "no template Missing"),
    ("slider Setup.mode", "does not belong"),
])
def test_a_mistake_is_reported_with_its_file_and_line(tmp_path, statement, reason):
    description = tmp_path / "test.forms"
    description.write_text(f"{PREAMBLE}    {statement}\n")
    with pytest.raises(Mistake, match=f"^test.forms:5: .*{reason}"):
        compile_forms(description, {})


def test_a_missing_translation_is_reported(tmp_path):
    description = tmp_path / "test.forms"
    description.write_text(f'{PREAMBLE}    subtitle "Clocks"\n')
    with pytest.warns(UserWarning, match="test.forms:5: .* lacks zh-cht"):
        compile_forms(description, {"Clocks": {"fr-FR": "Horloges"}})


def test_a_prefixed_name_reads_in_each_languages_order(tmp_path):
    description = tmp_path / "test.forms"
    description.write_text(f"{PREAMBLE}    subtitle 'CPU OPT'+\"Fan Speed\"+'(%)'\n    subtitle 'CPU'+\"Fan\"\n")
    languages = ["fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"]
    translations = {
        "{} Fan Speed": dict.fromkeys(languages, "{} speed") | {"fr-FR": "Vitesse du ventilateur {}", "de-DE": "{}-Drehzahl"},
        "Fan": dict.fromkeys(languages, "fan") | {"ko-KR": "팬"},
    }
    texts = compile_forms(description, translations).texts
    speed, fan = (texts.translated(word) for word in ("'CPU OPT'+\"Fan Speed\"+'(%)'", "'CPU'+\"Fan\""))
    # A German compound joins each word of a name before it with a hyphen.
    assert (speed["en-US"], speed["fr-FR"], speed["de-DE"], speed["ko-KR"]) == (
        "CPU OPT Fan Speed (%)", "Vitesse du ventilateur CPU OPT (%)", "CPU-OPT-Drehzahl (%)", "CPU OPT speed (%)")
    assert (fan["en-US"], fan["ko-KR"]) == ("CPU Fan", "CPU 팬")

    translations["{} Fan Speed"]["ru-RU"] = "Скорость вентилятора"
    with pytest.warns(UserWarning, match="no single place .* in ru-RU"):
        compile_forms(description, translations)
