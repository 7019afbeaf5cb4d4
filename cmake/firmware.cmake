# The firmware build: one PE image for the driver and one for each driver of the board.
