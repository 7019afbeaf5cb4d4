#include "textui/controls/statement_controls.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/save.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/screen/screen_buffer.h"
#include "textui/upcalls.h"

namespace {

constexpr char16_t kSubmenuArrow = u'\u25BA';
constexpr uint8_t kSubmenuForeground = EFI_BLUE;

// The prompt and help of a statement follow its opcode header.
constexpr size_t kStatementPromptOffset = 2;
constexpr size_t kStatementHelpOffset = 4;

std::optional<std::u16string> PromptOf(const ControlRecord& record, uint16_t token) {
  if (token == kInvalidStringToken) return std::nullopt;
  return FindHiiString(record.handle, token);
}

size_t PromptLines(const ControlRecord& record, uint16_t token, size_t columns) {
  const std::optional<std::u16string> prompt = PromptOf(record, token);
  return std::max<size_t>(prompt ? WrapTextToWidth(*prompt, columns).size() : 1, 1);
}

bool IsShownOrGrayed(CONTROL_STATE state) { return state == CONTROL_SHOWN || state == CONTROL_GRAYED; }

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
  const std::optional<std::u16string> prompt = PromptOf(record, IfrGetPromptToken(record.opcode));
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
  // The arrow stands in the indent left of the control.
  const size_t arrowColumn = Remaining(column, 2);
  if (height < 2) {
    DrawString(arrowColumn, row, ShortenText(*text, width + 2, width), attribute);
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

EFI_STATUS PromptControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  record.help = record.opcode.As<uint16_t>(kStatementHelpOffset);
  const ControlColors colors = HookGetControlColors();
  focusForeground_ = colors.focusForeground;
  focusBackground_ = colors.focusBackground;
  foreground = colors.normalForeground;
  background = colors.normalBackground;
  return EFI_SUCCESS;
}

uint16_t PromptControl::PromptToken() const { return record.opcode.As<uint16_t>(kStatementPromptOffset); }

std::optional<size_t> PromptControl::GetControlHeight(const TextFrame* frame) {
  return PromptLines(record, PromptToken(), Remaining(frame ? frame->layout.width : width + 2, 2));
}

EFI_STATUS PromptControl::DrawStatement(bool blankWithout) {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  std::optional<std::u16string> text = PromptOf(record, PromptToken());
  if (!text && blankWithout) text = u" ";
  const uint8_t attribute =
      focused ? focusForeground_ | focusBackground_ : (grayed ? kGrayedForeground : foreground) | background;
  if (text) DrawPrompt(*text, width, attribute);
  AddDirtyRow(row);
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS PromptControl::OnDraw() { return DrawStatement(true); }

EFI_STATUS PromptControl::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey() || action.Code() != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  Report({.kind = CONTROL_EVENT_NONE});
  return EFI_SUCCESS;
}

EFI_STATUS ActionControl::Initialize(const ControlRecord& control) {
  const uint16_t ownHelp = control.help;
  RETURN_IF_ERROR(PromptControl::Initialize(control));
  record.help = ownHelp ? ownHelp : IfrGetHelpToken(record.opcode);
  countdown_.Start(record);
  return EFI_SUCCESS;
}

uint16_t ActionControl::PromptToken() const { return IfrGetPromptToken(record.opcode); }

EFI_STATUS ActionControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) {
    if (!countdown_.Tick()) return EFI_UNSUPPORTED;
    const bool periodic = SuppressIfEqValue(record.condition, record.opcode) == kPeriodicActionValue;
    return periodic && record.IsInteractive() ? InvokeControlCallbackWithPrompt(record) : EFI_SUCCESS;
  }
  if (CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  const ControlRecord question = record;
  if (question.Has(CONTROL_FLAG_RESET_REQUIRED)) ResetRequired = true;
  RouteActionConfig(question);
  if (question.IsInteractive()) {
    SnapshotControlValue(nullptr);
    InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
  }
  return EFI_SUCCESS;
}

EFI_STATUS ResetButtonControl::Initialize(const ControlRecord& control) {
  const uint16_t ownHelp = control.help;
  RETURN_IF_ERROR(PromptControl::Initialize(control));
  record.help = ownHelp ? ownHelp : IfrGetHelpToken(record.opcode);
  return EFI_SUCCESS;
}

uint16_t ResetButtonControl::PromptToken() const { return IfrGetPromptToken(record.opcode); }

EFI_STATUS ResetButtonControl::OnAction(TEXT_ACTION& action) {
  if ((!action.IsKey() && !action.IsPointer()) || action.Code() != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  if (record.opcode.Code() != EFI_IFR_RESET_BUTTON_OP) return EFI_UNSUPPORTED;
  const ControlRecord button = record;
  return ApplyPageDefaultStore(button, IfrGetResetDefaultId(button.opcode));
}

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
