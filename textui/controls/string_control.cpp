#include "textui/controls/string_control.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/objects/synthetic_opcode.h"
#include "textui/popups/message_box.h"
#include "textui/popups/popup_edit.h"
#include "textui/screen/screen_buffer.h"

EFI_STATUS StringControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  const ControlColors colors = HookGetControlColors();
  focusForeground_ = colors.focusForeground;
  focusBackground_ = colors.focusBackground;
  valueFocusForeground_ = colors.labelFocusForeground;
  valueForeground_ = colors.labelForeground;
  background = colors.normalBackground;
  foreground = colors.normalForeground;
  record.help = IfrGetHelpToken(record.opcode);
  valueOffset_ = ValueColumnOffset;
  countdown_.Start(record);
  if (maximumLength_ == 0) maximumLength_ = IfrGetStorageWidth(record.opcode) / sizeof(char16_t);
  return EFI_SUCCESS;
}

std::optional<size_t> StringControl::GetControlHeight(const TextFrame* frame) {
  const size_t frameWidth = frame ? frame->layout.width : width;
  const size_t frameLeft = frame ? frame->layout.left : 0;
  const size_t valueLines =
      WrapTextToWidth(GetControlString(record), Remaining(frameWidth, valueOffset_ + ControlIndent + 2)).size();
  const size_t promptLines = WrapTextToWidth(LoadHiiString(record.handle, IfrGetPromptToken(record.opcode)),
                                             Remaining(valueOffset_, frameLeft + EditControlIndent))
                                 .size();
  return std::max<size_t>({valueLines, promptLines, 1});
}

EFI_STATUS StringControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  const bool grayed = state == CONTROL_GRAYED;
  const std::u16string text = GetControlString(record);
  const uint8_t valueForeground = grayed ? kGrayedForeground : focused ? valueFocusForeground_ : valueForeground_;

  const uint16_t prompt = IfrGetPromptToken(record.opcode);
  if (prompt != kInvalidStringToken) {
    const uint8_t promptAttribute =
        focused && text.empty() ? focusForeground_ | focusBackground_ : valueForeground | background;
    DrawPrompt(LoadHiiString(record.handle, prompt), Remaining(valueOffset_, column), promptAttribute);
  }

  const size_t valueColumns = Remaining(width, valueOffset_);
  if (valueColumns != 0) {
    const uint8_t valueAttribute =
        focused && !grayed ? focusForeground_ | focusBackground_ : valueForeground | background;
    const size_t valueColumn = column + valueOffset_;
    if (height < 2) {
      DrawString(valueColumn, row, ShortenText(text, valueColumns, Remaining(valueColumns, 3)), valueAttribute);
    } else {
      DrawWrappedText(valueColumn, row, valueColumns, height, text, valueAttribute);
    }
  }
  AddDirtyRows(row, row + Remaining(height, 1));
  return grayed ? kDrawnGrayed : EFI_SUCCESS;
}

std::vector<uint8_t> StringControl::StoredForm(std::u16string_view text) const {
  std::vector<uint8_t> bytes(IfrGetStorageWidth(record.opcode));
  const size_t characters = std::min(text.size(), bytes.size() / sizeof(char16_t));
  std::memcpy(bytes.data(), text.data(), characters * sizeof(char16_t));
  return bytes;
}

EFI_STATUS StringControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) {
    if (PageHasControlInEdit() || !countdown_.Tick()) return EFI_UNSUPPORTED;
    return RefreshControlFromStorage(record);
  }
  if (record.Has(CONTROL_FLAG_READ_ONLY) || CodeFor(action) != BROWSER_ACTION_SELECT) return EFI_UNSUPPORTED;

  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  std::u16string text = GetControlString(question);
  if (EFI_ERROR(EditStringInPopup(question, IfrGetPromptToken(question.opcode), text))) return EFI_SUCCESS;

  const size_t length = text.size();
  if (length < IfrGetMinimum(question.opcode) || length > IfrGetMaximum(question.opcode)) {
    ShowDescriptorMessageBox(MSGBOX_INVALID_INPUT_RANGE, MESSAGE_BOX_OK);
    return EFI_ABORTED;
  }
  if (HasCallback()) {
    const std::vector<uint8_t> stored = StoredForm(text);
    SnapshotControlValue(&question);
    Report({.kind = CONTROL_EVENT_VALUE,
            .variable = question.variable,
            .offset = IfrGetStorageOffset(question),
            .value = stored});
  }
  if (!question.IsInteractive()) return EFI_SUCCESS;
  // A driver that refuses the text leaves the old one in the cache.
  const bool refused = EFI_ERROR(InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE));
  return refused && FindPageControl(CONTROL_KIND_STRING, question.handle, question.questionId) ? EFI_ABORTED
                                                                                               : EFI_SUCCESS;
}

EFI_STATUS EditStringInPopup(const ControlRecord& control, uint16_t prompt, std::u16string& text) {
  SyntheticOpcode opcode;
  TextPopupEdit popup;
  RETURN_IF_ERROR(popup.Initialize(opcode.Copy(control, prompt)));
  popup.SetText(text);
  popup.SetMasked(false);
  if (popup.RunStringEditPopup()) text = popup.Text().View();
  return EFI_SUCCESS;
}
