#include "textui/controls/label_control.h"

#include "engine/browser/conditions.h"
#include "engine/hooks/hooks.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/status.h"
#include "textui/app/text_frame.h"
#include "textui/screen/boxes.h"
#include "textui/screen/screen_buffer.h"

EFI_STATUS LabelControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  background = HookGetControlColors().background;
  foreground = EFI_BLACK;
  justification_ = TextAlignment::kLeft;
  scrollOffset_ = 0;
  countdown_.Start(record);
  return EFI_SUCCESS;
}

EFI_STATUS LabelControl::Initialize(EFI_HII_HANDLE handle, uint16_t token) {
  return Initialize(opcode_.Subtitle(handle, token));
}

void LabelControl::SetText(EFI_HII_HANDLE handle, uint16_t token) {
  record.handle = handle;
  record.opcode = opcode_.Subtitle(handle, token).opcode;
}

EFI_STATUS LabelControl::SetJustification(TextAlignment justification) {
  if (justification > TextAlignment::kRight) return EFI_INVALID_PARAMETER;
  justification_ = justification;
  return EFI_SUCCESS;
}

std::vector<std::u16string> LabelControl::WrappedText() const {
  return WrapTextToWidth(LoadHiiString(record.handle, IfrGetTitleToken(record.opcode)), width);
}

std::optional<size_t> LabelControl::GetControlHeight(const TextFrame* frame) {
  if (frame) width = frame->ControlWidth();
  const size_t lines = WrappedText().size();
  return lines ? std::optional(lines) : std::nullopt;
}

EFI_STATUS LabelControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const uint8_t attribute = state == CONTROL_GRAYED ? background | EFI_DARKGRAY : Attribute();
  const std::vector<std::u16string> lines = WrappedText();
  if (lines.empty()) return EFI_OUT_OF_RESOURCES;

  const bool help = frameType == FRAME_TYPE_HELP;
  const bool scrolls = help && lines.size() > height;
  scrollOffset_ = scrolls ? std::min(scrollOffset_, lines.size() - height) : 0;
  const size_t shown = std::min(scrolls ? height : lines.size(), lineLimit_);
  for (size_t line = 0; line < height; ++line) DrawBlanks(column, row + line, width + (help && !scrolls), attribute);
  for (size_t line = 0; line < shown; ++line) {
    DrawAlignedString(column, column + width, row + line, justification_, lines[scrollOffset_ + line], attribute);
  }
  AddDirtyRows(row, row + Remaining(height, 1));
  if (scrolls) FlushScreenBuffer();
  return EFI_SUCCESS;
}

EFI_STATUS LabelControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) return countdown_.Tick() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  const BROWSER_ACTION code = frameType == FRAME_TYPE_HELP ? action.Code() : BROWSER_ACTION_NONE;
  if (code == BROWSER_ACTION_HELP_UP || code == BROWSER_ACTION_HELP_DOWN) {
    scrollOffset_ = code == BROWSER_ACTION_HELP_UP ? Remaining(scrollOffset_, 1) : scrollOffset_ + 1;
    Draw();
  }
  return EFI_UNSUPPORTED;
}
