// What the power-on flow needs of the folders above it.
#pragma once

#include <cstdint>

// Runs the handler that the ExitActionTable has for a key, if it has one.
void RunExitAction(uint16_t key);

// Lets the legacy BIOS region below 1 MB be written, and puts back what it was.
void ToggleFixedMtrrDramAccess(bool enable);
