// What the pages call in the folders above them.
#pragma once

// update: runs the flash utility and returns when it ends.
void RunLumoFlashAction();
