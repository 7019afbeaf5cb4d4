/*
 * Builds hover handlers that show texts in the one tooltip element held by the root control. A
 * handler works out a position from the pointer or its button and loads the string;
 * ShowTooltipText then fills, places and shows the bubble. As the bubble is shared, a new text
 * replaces the last one.
 */
#include "gui/pages/tooltips.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "gui/binding/page_display.h"
#include "gui/runtime/application.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/tooltip.h"

namespace {

constexpr int32_t kScreenMargin = 10;
constexpr int32_t kBelowPointer = 32;
constexpr int32_t kBelowButton = 3;
// A tooltip of several lines ends just left of its button, so that the button stays in sight.
constexpr int32_t kButtonTooltipWidth = 295;
// A button at x 700 puts its tooltip at 400, so it ends at 695.
constexpr int32_t kLeftOfButton = kButtonTooltipWidth + 5;

// The margin applies only at the right and bottom: on a screen 1024 wide, a tooltip of 115 starts
// at 899 at most. The outer max wins, so an element too large for the screen starts at 0.
void MoveOntoScreen(CElement& element, gfx::Point wanted) {
  const CScreenOutput& screen = GetScreenOutput();
  element.SetX(std::max(0, std::min(wanted.x, screen.Width() - element.GetWidth() - kScreenMargin)));
  element.SetY(std::max(0, std::min(wanted.y, screen.Height() - element.GetHeight() - kScreenMargin)));
}

gfx::Point Under(const CElement& button) {
  return {button.GetScreenX(), button.GetScreenY() + button.GetHeight() + kBelowButton};
}

void ShowTooltip(EFI_STRING_ID text, int32_t width, gfx::Point position) {
  ShowTooltipText(LoadDriverString(text), width, position);
}

}  // namespace

void ShowTooltipText(std::u16string_view text, int32_t width, gfx::Point position) {
  CTooltip& tooltip = *GetRootControl().GetTooltip();
  CElement& element = *tooltip.GetElement();
  // Width and text come before MoveOntoScreen, which reads the element's size.
  element.SetWidth(width);
  tooltip.SetText(text);
  MoveOntoScreen(element, position);
  element.SetVisible(true);
  element.BringToFront();
}

ItemPresenceHandler PointerTooltip(EFI_STRING_ID text) {
  return [text](ItemDescriptor&, bool entered) {
    if (!entered) return HideTooltip();
    // Read once on entry, so the tooltip does not follow the pointer afterwards.
    const gfx::Point pointer = GetApplication().GetPointerPosition();
    ShowTooltip(text, 115, {pointer.x, pointer.y + kBelowPointer});
  };
}

ItemPresenceHandler ButtonTooltip(EFI_STRING_ID text) {
  return [text](ItemDescriptor& button, bool entered) {
    if (!entered) return HideTooltip();
    const gfx::Point under = Under(*button.node.Element());
    ShowTooltip(text, kButtonTooltipWidth, {under.x - kLeftOfButton, under.y});
  };
}
