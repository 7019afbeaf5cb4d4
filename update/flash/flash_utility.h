// The flash utility's pages.
#pragma once

// Builds and shows them, and returns; the GUI's main loop then runs them.
void StartLumoFlash();
