/*
 * Draws statements that consist of a prompt alone and runs what Enter triggers on them.
 * PromptControl does the shared work: measuring, evaluating the conditions at each draw and
 * choosing the colors. The action and the reset button supply another prompt token and help, and
 * answer the select action in their own way. Hidden statements and actions that do not apply
 * return EFI_UNSUPPORTED.
 */
#include "textui/controls/prompt_controls.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/vars/save.h"
#include "platform/base/status.h"
#include "textui/app/text_frame.h"
#include "textui/screen/screen_buffer.h"

namespace {

// The help of a statement follows its prompt.
constexpr size_t kStatementHelpOffset = kStatementPromptOffset + sizeof(uint16_t);

// A missing prompt still counts as one line, so the statement keeps a row.
size_t PromptLines(const ControlRecord& record, uint16_t token, size_t columns) {
  const std::optional<std::u16string> prompt = FindControlString(record, token);
  return std::max<size_t>(prompt ? WrapTextToWidth(*prompt, columns).size() : 1, 1);
}

}  // namespace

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

// Height and drawing both get the token through this virtual method, so an override changes the
// two together.
uint16_t PromptControl::PromptToken() const { return record.opcode.As<uint16_t>(kStatementPromptOffset); }

std::optional<size_t> PromptControl::GetControlHeight(const TextFrame* frame) {
  // Two columns of the frame stay free. Without a frame, the added 2 cancels that and the
  // control's own width counts.
  return PromptLines(record, PromptToken(), Remaining(frame ? frame->layout.width : width + 2, 2));
}

EFI_STATUS PromptControl::DrawStatement(bool blankWithout) {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  std::optional<std::u16string> text = FindControlString(record, PromptToken());
  if (!text && blankWithout) text = u" ";
  // Focus wins over graying here: a grayed statement that has the focus is drawn in the focus
  // colors.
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
  // Taken before the base call, which overwrites record.help with the token at the statement's
  // help offset. Zero means that the caller gave no help.
  const uint16_t ownHelp = control.help;
  RETURN_IF_ERROR(PromptControl::Initialize(control));
  record.help = ownHelp ? ownHelp : IfrGetHelpToken(record.opcode);
  countdown_.Start(record);
  return EFI_SUCCESS;
}

uint16_t ActionControl::PromptToken() const { return IfrGetPromptToken(record.opcode); }

EFI_STATUS ActionControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) {
    // Until the countdown elapses a tick is refused. After that, only an interactive question with
    // the periodic value calls its driver; others just report success.
    if (!countdown_.Tick()) return EFI_UNSUPPORTED;
    const bool periodic = SuppressIfEqValue(record.condition, record.opcode) == kPeriodicActionValue;
    return periodic && record.IsInteractive() ? InvokeControlCallbackWithPrompt(record) : EFI_SUCCESS;
  }
  if (CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  // A copy, because the driver's callback may rebuild the page and destroy this control together
  // with its record.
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
  // Accepts a pointer as well as a key, unlike the plain prompt.
  if ((!action.IsKey() && !action.IsPointer()) || action.Code() != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;
  if (record.opcode.Code() != EFI_IFR_RESET_BUTTON_OP) return EFI_UNSUPPORTED;
  const ControlRecord button = record;
  return ApplyPageDefaultStore(button, IfrGetResetDefaultId(button.opcode));
}
