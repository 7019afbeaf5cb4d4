// How setup controls become items: which widget edits which kind of question.
#pragma once

#include <cstdint>

#include "gui/binding/item_node.h"

// Appends one part of a control, without properties.
ItemNode& AppendControlPart(ItemNode& parent, const ControlRecord& control, ITEM_CLASS part, WIDGET_TYPE type);
// Appends the part that shows and edits the control's value. Null for kinds that have none.
ItemNode* BuildControlItem(ItemNode& tile, const ControlRecord& control);

// Whether the control's prompt is a button, with no value beside it.
bool IsButtonControl(const ControlRecord& control);

NumberDisplay GetNumberDisplay(const ControlRecord& control);
// A value of a numeric question as its edit box shows it.
std::u16string GetControlNumberText(const ControlRecord& control, uint64_t value);

// The token of the text that names the control, whatever its kind.
EFI_STRING_ID GetControlPromptToken(const ControlRecord& control);
FavouriteKeys GetFavouriteKeys(const ControlRecord& control);
// Whether the control is the template of a list whose length is known only at run time.
bool IsListControl(const ControlRecord& control);

// Whether the control is on that form of the board's own form set.
bool IsOnSetupForm(const ControlRecord& control, uint16_t formId);

// Null when there is no such form.
PageRecord* FindFormPageRecord(uint16_t formId, const EFI_GUID& formSet);
PageRecord* FindSetupFormPage(uint16_t formId);
