#include "textui/app/layout.h"

#include "textui/screen/console.h"

namespace {

constexpr size_t kNarrowValueOffset = 24;
constexpr size_t kWideValueOffset = 37;

constexpr std::array<FrameLayout, 6> kNarrowFrames{{
    {FRAME_TYPE_TITLE, 0, 0, 80, 1, EFI_WHITE, EFI_BACKGROUND_BLUE},
    {FRAME_TYPE_TABS, 0, 1, 80, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
    {FRAME_TYPE_MAIN, 1, 3, 51, 20, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_HELP, 54, 3, 25, 9, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_LEGEND, 54, 13, 25, 9, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_BOTTOM, 0, 23, 80, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
}};

constexpr std::array<FrameLayout, 6> kWideFrames{{
    {FRAME_TYPE_TITLE, 0, 0, 100, 1, EFI_WHITE, EFI_BACKGROUND_BLUE},
    {FRAME_TYPE_TABS, 0, 1, 100, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
    {FRAME_TYPE_MAIN, 1, 3, 64, 26, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_HELP, 67, 3, 32, 11, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_LEGEND, 67, 16, 32, 13, EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY},
    {FRAME_TYPE_BOTTOM, 0, 30, 100, 1, EFI_LIGHTGRAY, EFI_BACKGROUND_BLUE},
}};

}  // namespace

size_t ValueColumnOffset = kNarrowValueOffset;
std::array<FrameLayout, 6> FrameLayoutTable = kNarrowFrames;

ControlColors TextColorScheme{
    .background = EFI_BACKGROUND_LIGHTGRAY,
    .foreground = EFI_DARKGRAY,
    .secondaryBackground = EFI_BACKGROUND_LIGHTGRAY,
    .secondaryForeground = EFI_BLUE,
    .focusBackground = EFI_BACKGROUND_LIGHTGRAY,
    .focusForeground = EFI_WHITE,
    .normalBackground = EFI_BACKGROUND_LIGHTGRAY,
    .normalForeground = EFI_BLUE,
    .labelBackground = EFI_BACKGROUND_LIGHTGRAY,
    .labelFocusForeground = EFI_WHITE,
    .labelForeground = EFI_BLUE,
    .editBackground = EFI_BACKGROUND_BLUE,
    .editForeground = EFI_WHITE,
    .popupForeground = EFI_WHITE,
    .popupBackground = EFI_BACKGROUND_BLUE,
};

EFI_STATUS ApplyTextLayout() {
  const EFI_STATUS status = SelectTextMode();
  const bool wide = ScreenColumns == kWideLayout.columns;
  ValueColumnOffset = wide ? kWideValueOffset : kNarrowValueOffset;
  FrameLayoutTable = wide ? kWideFrames : kNarrowFrames;
  return status;
}
