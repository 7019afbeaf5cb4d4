"""Build-time programs and the emulator driver. Run them from the root of the tree: python3 -m tools.NAME."""
