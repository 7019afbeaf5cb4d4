// The flash utility, which setup already opens, until it is written.
// GAP: these definitions go when the flash utility lands.
#include "gui/pages/upcalls.h"
#include "update/flash/flash_utility.h"

void StartLumoFlash() {}
void RunLumoFlashAction() {}
