// What the pages call in the folders above them.
#pragma once

// update: opens the flash utility over the current page.
void RunLumoFlashAction();
