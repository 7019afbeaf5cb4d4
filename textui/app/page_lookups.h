// Questions about the page that the text-mode setup shows. All of them have an answer when there is no such setup.
#pragma once

#include "engine/setup/setup_data.h"

class TextControlBase;
class TextPage;

TextPage* CurrentTextPage();
bool IsModalPage(size_t page);

// In the main frame of the current page. A driver's callback may rebuild the page, after which a control finds out this
// way whether it still exists.
TextControlBase* FindPageControl(CONTROL_KIND kind, EFI_HII_HANDLE handle, uint16_t questionId);

bool PageHasControlInEdit(const TextPage* page = CurrentTextPage());
