"""The figures of a bench under QEMU, each printed with its aim and checked against it.

Every figure that a bench prints with an aim is held to it: a bench ends with `Aims.finish()`, which lists the figures
that missed and exits with 1 then, so that `./dev bench` can tell the misses of all the benches at its end."""

import sys

MISSED = "missed: "  # the start of each line that `./dev bench` lists at its end


class Aims:
    def __init__(self):
        self.misses = []

    def check(self, text, value, aim):
        """Prints `text` with the aim, and notes a miss when `value` is above `aim`."""
        line = f"{text} (aim: at most {aim})"
        print(line, flush=True)
        if value > aim:
            self.misses.append(line)

    def finish(self):
        for line in self.misses:
            print(MISSED + line)
        sys.exit(1 if self.misses else 0)
