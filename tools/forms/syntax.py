"""Reads a description into a tree of lines: a keyword, its words, and the lines indented below it."""

import re
from dataclasses import dataclass, field, replace
from pathlib import Path

WORD = re.compile(r"""(?:"[^"]*"|'[^']*'|[^\s"'])+""")


class Mistake(Exception):
    """Something wrong in a description, with its file and line."""


@dataclass
class Line:
    place: str
    keyword: str
    words: list
    children: list = field(default_factory=list)

    def mistake(self, reason):
        return Mistake(f"{self.place}: {reason}")

    def number(self, word):
        try:
            return int(word, 0)
        except ValueError:
            raise self.mistake(f"{word} is not a number") from None

    def parse(self, *names, flags=(), settings=()):
        """The words by name: first one for each of `names`, then any of `flags` and of `settings` as name=value."""
        if len(self.words) < len(names):
            raise self.mistake(f"{self.keyword} needs: {', '.join(names)}")
        values = dict(zip(names, self.words))
        for word in self.words[len(names):]:
            name, is_setting, value = word.partition("=")
            if name not in (settings if is_setting else flags):
                raise self.mistake(f"{self.keyword} does not take {word}")
            values[name] = value if is_setting else True
        return values

    def only(self, *keywords):
        """The children, which must all have one of `keywords`."""
        for child in self.children:
            if child.keyword not in keywords:
                raise child.mistake(f"{child.keyword} does not belong in {self.keyword}")
        return self.children


def read(path):
    """The top-level lines of a file, with its includes read and its templates expanded."""
    return expand(read_file(Path(path)), {})


def read_file(path):
    top = []
    open_levels = [(-1, top)]
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not text.strip() or text.lstrip().startswith("#"):
            continue
        keyword, *words = WORD.findall(text) or [text]
        line = Line(f"{path.name}:{number}", keyword, words)
        if WORD.sub("", text).strip():
            raise line.mistake("a quotation is not closed")
        indent = len(text) - len(text.lstrip())
        while indent <= open_levels[-1][0]:
            open_levels.pop()
        if keyword == "include":
            included = path.with_name(line.parse("file")["file"])
            if not included.is_file():
                raise line.mistake(f"there is no file {included.name}")
            open_levels[-1][1].extend(read_file(included))
            continue
        open_levels[-1][1].append(line)
        open_levels.append((indent, line.children))
    return top


def expand(lines, templates):
    result = []
    for line in lines:
        if line.keyword in ("template", "use") and not line.words:
            raise line.mistake(f"{line.keyword} needs a name")
        if line.keyword == "template":
            templates[line.words[0]] = line
        elif line.keyword == "use":
            name, *arguments = line.words
            if name not in templates:
                raise line.mistake(f"there is no template {name}")
            parameters = templates[name].words[1:]
            if len(arguments) != len(parameters):
                raise line.mistake(f"{name} needs: {', '.join(parameters)}")
            others = {key: value for key, value in templates.items() if key != name}
            result += expand(substitute(templates[name].children, dict(zip(parameters, arguments))), others)
        else:
            result.append(replace(line, children=expand(line.children, templates)))
    return result


def substitute(lines, arguments):
    def fill(word):
        return re.sub(r"\{(\w+)\}", lambda match: arguments.get(match[1], match[0]), word)

    return [Line(line.place, line.keyword, [fill(word) for word in line.words], substitute(line.children, arguments))
            for line in lines]
