// The rows of a form page. The favourites and the search results are made of the same rows.
#pragma once

#include <cstdint>

#include "gui/binding/item_template.h"

constexpr int32_t kFormPageWidth = 837;
constexpr int32_t kFormPageHeight = 466;

// Appends an empty list for such rows, which the refreshes keep up to date. Rows need `kFormPageWidth`.
ItemNode& AppendFormList(ItemNode& page, const ItemStyle& geometry);

// Appends the rows of a control that stands for a run-time list, one for each of its elements.
void AppendListRows(ItemNode& list, const ControlRecord& control, uint16_t liveFormId);

// Appends the header of a nested form: a button that shows the way to it and leads back.
void BuildSubtitleItems(ItemNode& list, FormLink link);

// Appends the row of a control, or nothing for records that show nothing. `liveFormId` is the form under which the
// row's live values are read, or kNoLiveValues for a row without them.
inline constexpr uint16_t kNoLiveValues = 0;
ItemNode* BuildCompositeControlItem(ItemNode& list, const ControlRecord& control, uint16_t liveFormId);
