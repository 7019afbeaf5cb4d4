"""Gives the texts of a description their tokens and translations."""

import re
from dataclasses import dataclass
from warnings import warn

from tools.strings import ENGLISH, LANGUAGES, StringTable

PIECE = re.compile(r"""("[^"]*"|'[^']*')""")
# In a translation keyed "{} Fan Speed", "{}" is where the pieces before "Fan Speed" go in that language.
QUALIFIED = "{} "
TEXT = re.compile(rf"(?P<pieces>{PIECE.pattern}(?:\+{PIECE.pattern})*)(?:@(?P<pin>\w+))?")
# Above every token that the driver knows by number.
FIRST_FREE_TOKEN = 0x1000


def qualify(format, before):
    """Puts what comes before a piece where the language's format has it. A compound that joins it with a hyphen joins
    its words so too: "{}-Lüfterdrehzahl" of "CPU OPT" is "CPU-OPT-Lüfterdrehzahl"."""
    if "{}-" in format:
        before = before.replace(" ", "-")
    return format.replace("{}", before)


@dataclass
class Text:
    token: int
    texts: dict


class Texts:
    def __init__(self, translations):
        self._translations = translations
        self._used = set()
        self._by_word = {}
        self._next_token = FIRST_FREE_TOKEN
        self.named = {}

    def token(self, line, word):
        if word not in self._by_word:
            self._by_word[word] = self._define(line, word)
        return self._by_word[word].token

    def translated(self, word):
        """The texts of a word of the description, by language."""
        return self._by_word[word].texts

    def packages(self):
        for english in self._translations.keys() - self._used:
            warn(f'"{english}" is translated but not used')
        table = StringTable()
        for word, text in self._by_word.items():
            table.add(word, text.texts, text.token)
        return table.packages()

    def _define(self, line, word):
        match = TEXT.fullmatch(word)
        if not match:
            raise line.mistake(f"{word} is not a text")
        texts = self._join(line, PIECE.findall(match["pieces"]))
        pin = match["pin"]
        if pin and pin[0].isdigit():
            token = line.number(pin)
            if not 1 < token < FIRST_FREE_TOKEN or any(text.token == token for text in self._by_word.values()):
                raise line.mistake(f"token {token} is taken")
            return Text(token, texts)
        token, self._next_token = self._next_token, self._next_token + 1
        if pin:
            self.named[pin] = token
        return Text(token, texts)

    def _join(self, line, pieces):
        """Joins pieces by blanks, unless a language puts what comes before a piece somewhere else."""
        texts = self._translate(line, pieces[0])
        for piece in pieces[1:]:
            qualified = QUALIFIED + piece[1:-1]
            if piece.startswith('"') and qualified in self._translations:
                self._used.add(qualified)
                formats = {ENGLISH: qualified, **self._translations[qualified]}
                if wrong := [language for language in LANGUAGES if formats.get(language, "").count("{}") != 1]:
                    warn(f"{line.place}: {qualified} has no single place for what comes before it in {', '.join(wrong)}")
                    formats = dict.fromkeys(LANGUAGES, qualified)
                texts = {language: qualify(formats[language], texts[language]) for language in LANGUAGES}
                continue
            after = self._translate(line, piece)
            texts = {language: f"{texts[language]} {after[language]}" for language in LANGUAGES}
        return texts

    def _translate(self, line, piece):
        english = piece[1:-1]
        if piece.startswith("'"):
            return dict.fromkeys(LANGUAGES, english)
        self._used.add(english)
        texts = {ENGLISH: english, **self._translations.get(english, {})}
        if missing := [language for language in LANGUAGES if language not in texts]:
            warn(f"{line.place}: {piece} lacks {', '.join(missing)}")
        return {language: texts.get(language, english) for language in LANGUAGES}
