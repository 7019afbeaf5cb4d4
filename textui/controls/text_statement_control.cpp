#include "textui/controls/text_statement_control.h"

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/status.h"
#include "textui/app/text_frame.h"
#include "textui/screen/screen_buffer.h"

EFI_STATUS TextStatementControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  background = HookGetControlColors().background;
  foreground = EFI_DARKGRAY;
  record.help = IfrGetHelpToken(record.opcode);
  valueOffset_ = ValueColumnOffset;
  countdown_.Start(record);
  ReloadTexts();
  return EFI_SUCCESS;
}

void TextStatementControl::TextStatementSetTexts(const std::u16string* prompt, const std::u16string* second) {
  if (prompt) prompt_ = *prompt;
  if (second) second_ = *second;
}

bool TextStatementControl::ReloadTexts() {
  const bool text = record.opcode.Code() == EFI_IFR_TEXT_OP;
  const std::optional<std::u16string> prompt =
      FindHiiString(record.handle, text ? record.opcode.As<uint16_t>(kStatementPromptOffset) : 0);
  const std::optional<std::u16string> second =
      FindHiiString(record.handle, text ? IfrGetTextTwoToken(record.opcode) : 0);
  TextStatementSetTexts(prompt ? &*prompt : nullptr, second ? &*second : nullptr);
  return prompt && second;
}

std::optional<size_t> TextStatementControl::GetControlHeight(const TextFrame* frame) {
  ReloadTexts();
  const size_t frameWidth = frame ? frame->layout.width : width;
  const size_t frameLeft = frame ? frame->layout.left : 0;
  const size_t secondLines = WrapTextToWidth(second_.value_or(u""), Remaining(frameWidth, valueOffset_ + 2)).size();
  const size_t promptLines =
      WrapTextToWidth(prompt_.value_or(u""), Remaining(valueOffset_, frameLeft + ControlIndent)).size();
  return std::max<size_t>({secondLines, promptLines, 1});
}

EFI_STATUS TextStatementControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  if (!ReloadTexts()) return EFI_OUT_OF_RESOURCES;
  const uint8_t attribute = EFI_DARKGRAY | background;
  DrawPrompt(*prompt_, Remaining(valueOffset_, column), attribute);

  const size_t columns = Remaining(width, valueOffset_);
  if (height < 2) {
    DrawString(column + valueOffset_, row, CutToWidth(*second_, columns), attribute);
  } else {
    DrawWrappedText(column + valueOffset_, row, columns, height, *second_, attribute);
  }
  AddDirtyRows(row, row + Remaining(height, 1));
  return state == CONTROL_GRAYED ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS TextStatementControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick() && record.RefreshInterval() != 0 && countdown_.Tick()) return EFI_SUCCESS;
  return EFI_UNSUPPORTED;
}
