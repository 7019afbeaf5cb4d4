"""Checks that the tree's includes follow its layers and that no header includes itself round a loop.

A folder includes only from the folders before it in LAYERS (and from generated headers, which the build writes);
the board includes only the platform and itself. Prints each include that breaks this and exits with 1.
"""

import re
import sys
from pathlib import Path

LAYERS = [
    "platform",
    "gfx",
    "engine",
    "textui",
    "post",
    "gui/runtime",
    "gui/widgets",
    "gui/binding",
    "gui/pages",
    "update",
    "driver",
]
BOARD_MAY_INCLUDE = ("platform/", "board/")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    for index, folder in enumerate(LAYERS):
        if path == folder or path.startswith(folder + "/"):
            return index
    return None


def includes_of(root):
    """Maps each source file of the layered folders and the board to the project headers it includes."""
    found = {}
    for top in LAYERS + ["board"]:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                text = path.read_text(errors="replace")
                found[path.relative_to(root).as_posix()] = [
                    (number, match.group(1))
                    for number, line in enumerate(text.splitlines(), 1)
                    if (match := INCLUDE.match(line))
                ]
    return found


def wrong_direction(includes):
    for path, lines in includes.items():
        for number, header in lines:
            if header.startswith("generated/"):
                continue
            if path.startswith("board/"):
                allowed = header.startswith(BOARD_MAY_INCLUDE)
            else:
                target = layer_of(header)
                allowed = target is not None and target <= layer_of(path)
            if not allowed:
                yield f"{path}:{number}: includes {header}, which its layer may not use"


def header_loops(includes):
    headers = {path: [h for _, h in lines if h in includes] for path, lines in includes.items() if path.endswith(".h")}
    state, stack = {}, []

    def visit(header):
        state[header] = "open"
        stack.append(header)
        for next_header in headers.get(header, []):
            if state.get(next_header) == "open":
                yield " -> ".join(stack[stack.index(next_header) :] + [next_header])
            elif next_header not in state:
                yield from visit(next_header)
        stack.pop()
        state[header] = "done"

    for header in headers:
        if header not in state:
            yield from visit(header)


def main():
    includes = includes_of(Path.cwd())
    problems = list(wrong_direction(includes)) + [f"include loop: {loop}" for loop in header_loops(includes)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
