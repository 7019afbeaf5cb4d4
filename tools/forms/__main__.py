import argparse
import sys
import tomllib
from pathlib import Path

import tools.forms
from tools.forms import syntax
from tools.forms.board_header import board_header
from tools.forms.form_set import FormSet
from tools.forms.setup_data import setup_data
from tools.output import write_if_changed
from tools.strings import package_list


def compile_forms(description, translations):
    lines = syntax.read(description)
    if [line.keyword for line in lines] != ["formset"]:
        raise syntax.Mistake(f"{description.name}:1: a description is one formset")
    return FormSet(lines[0], translations)


def main():
    parser = argparse.ArgumentParser(description=tools.forms.__doc__)
    parser.add_argument("description", type=Path)
    parser.add_argument("translations", type=Path)
    parser.add_argument("output", type=Path, help="the folder that gets board_forms.h, board_forms.hii and setup_data.bin")
    arguments = parser.parse_args()
    try:
        form_set = compile_forms(arguments.description, tomllib.loads(arguments.translations.read_text(encoding="utf-8")))
    except tomllib.TOMLDecodeError as error:
        sys.exit(f"{arguments.translations}: {error}")
    except syntax.Mistake as mistake:
        sys.exit(str(mistake))
    write_if_changed(arguments.output / "board_forms.h", board_header(form_set))
    write_if_changed(arguments.output / "board_forms.hii", package_list(form_set.guid, form_set.package + form_set.texts.packages()))
    write_if_changed(arguments.output / "setup_data.bin", setup_data(form_set))


if __name__ == "__main__":
    main()
