#include "textui/controls/submenu_control.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/screen/screen_buffer.h"
#include "textui/upcalls.h"

namespace {

constexpr char16_t kSubmenuArrow = u'\u25BA';
constexpr uint8_t kSubmenuForeground = EFI_BLUE;

}  // namespace

EFI_STATUS SubmenuControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  record.help = IfrGetHelpToken(record.opcode);
  countdown_.Start(record);
  focused = false;
  const ControlColors colors = HookGetControlColors();
  focusForeground_ = colors.labelFocusForeground;
  focusBackground_ = colors.focusBackground;
  normalBackground_ = colors.normalBackground;
  return EFI_SUCCESS;
}

std::optional<std::u16string> SubmenuControl::ArrowAndPrompt() const {
  const std::optional<std::u16string> prompt = FindControlString(record, IfrGetPromptToken(record.opcode));
  if (!prompt) return std::nullopt;
  return Format(u"%c %s", kSubmenuArrow, *prompt);
}

std::optional<size_t> SubmenuControl::GetControlHeight(const TextFrame* frame) {
  const std::optional<std::u16string> text = ArrowAndPrompt();
  if (!text) return std::nullopt;
  const size_t columns = Remaining(frame ? frame->layout.width : width, ControlIndent);
  return std::max<size_t>(WrapTextToWidth(*text, columns).size(), 1);
}

EFI_STATUS SubmenuControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  const uint8_t foreground = focused ? focusForeground_ : grayed ? kGrayedForeground : kSubmenuForeground;
  const std::optional<std::u16string> text = ArrowAndPrompt();
  if (!text) return EFI_OUT_OF_RESOURCES;

  const uint8_t attribute = (focused ? focusBackground_ : normalBackground_) | foreground;
  // The arrow stands in the indent left of the control; a cut prompt ends with its "..." inside the control.
  const size_t arrowColumn = Remaining(column, 2);
  if (height < 2) {
    DrawString(arrowColumn, row, ShortenText(*text, width + 2, Remaining(width, 2)), attribute);
  } else {
    DrawWrappedText(column, row, width, height, text->substr(2), attribute);
    DrawString(arrowColumn, row, text->substr(0, 2), attribute);
  }
  AddDirtyRow(row);
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

void SubmenuControl::ReportPage(uint16_t page) { Report({.kind = CONTROL_EVENT_SUBMENU, .page = page}); }

EFI_STATUS SubmenuControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) return countdown_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (!focused || CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;

  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord link = record;
  if (HasCallback()) {
    SnapshotControlValue(nullptr);
    ReportPage(link.targetPage);
  }
  if (link.IsInteractive()) {
    const EFI_STATUS status = InvokeControlCallback(link, CALLBACK_REQUEST_CHANGE);
    if (EFI_ERROR(status) && status != EFI_UNSUPPORTED) {
      if (FindPageControl(CONTROL_KIND_SUBMENU, link.handle, link.questionId) == this) ReportPage(link.page);
      return EFI_SUCCESS;
    }
    if (FindPageControl(CONTROL_KIND_SUBMENU, link.handle, link.questionId) != this) return EFI_SUCCESS;
  }
  upcall::RunSpecialControlAction(link);
  return EFI_SUCCESS;
}
