"""Compiles the description of a board's forms; resources/forms/README.md explains the language.

The forms package, the built-in setup data that points into it, the default store and the board driver's header must
all agree, so they are made together.
"""
