// The looks that the pages share, so that a button or a list is the same wherever it stands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/binding/item_template.h"
#include "gui/runtime/theme.h"

// A plain area of colour, for a `WIDGET_IMAGE`.
ItemStyle Fill(uint32_t color);
ItemStyle Picture(uint16_t pictureId);

// Text that is centred vertically in its box. Add `Wrapped` for a text that takes the height of its lines.
ItemStyle TextStyle(int32_t fontSize, uint32_t color = theme::kText);
ItemStyle Wrapped(int32_t x, int32_t y, int32_t width);

// A framed button with a centred text.
ItemStyle DialogButtonStyle();
// A frameless button that is as wide as its text, with an icon on the left unless `icon` is 0.
ItemStyle ToolbarButtonStyle(uint16_t icon = 0, uint16_t activeIcon = 0);
// A row of a list that acts when it is chosen.
ItemStyle RowButtonStyle(int32_t fontSize);
// A row button that is the chosen one of several, while the focus may be elsewhere.
ItemStyle ChosenRowButtonStyle(int32_t fontSize);

// An icon on the left of a button's text; the active one shows under the pointer and with the focus.
ItemStyle IconStyle(int32_t size, uint16_t icon, uint16_t activeIcon);

// A button that is drawn by files of the firmware volume.
struct ButtonPictures {
  EFI_GUID normal;
  EFI_GUID hover;
  EFI_GUID focus;
};
ItemStyle PictureButtonStyle(const ButtonPictures& pictures);

// The accent-coloured heading of a panel of lines, and one of its lines.
ItemStyle PanelHeading(int32_t x, int32_t y, int32_t width);
ItemStyle PanelLine(int32_t x, int32_t y, int32_t width);
// A legend of keys parted by three spaces or line breaks, one key to a line, for a column narrower than the legend.
std::u16string OneKeyALine(std::u16string_view legend);

ItemStyle ClockStyle();
ItemStyle EditBoxStyle(int32_t fontSize);
ItemStyle DropDownStyle(int32_t fontSize);
ItemStyle OptionListStyle();

// The backdrop of a dialog: the dimmed page, and a band across it from `top`.
ItemStyle DimmerStyle();
ItemStyle DialogBandStyle(int32_t top, int32_t height);
// The accent line along the upper edge of that band.
ItemStyle DialogEdgeStyle(int32_t top);
