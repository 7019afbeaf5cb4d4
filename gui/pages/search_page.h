// Finds questions by their text.
#pragma once

// F9 and the toolbar button.
void SearchKey();
