#include "textui/controls/date_time_controls.h"

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/controls/calendar.h"
#include "textui/screen/screen_buffer.h"

namespace {

std::u16string TwoDigits(unsigned value) { return Format(u"%02d", value % 100); }

}  // namespace

EFI_STATUS DateTimeControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  field = 0;
  record.help = IfrGetHelpToken(record.opcode);
  focused = editing = false;
  countdown.Start(record);
  valueOffset_ = ValueColumnOffset;
  const ControlColors colors = HookGetControlColors();
  foreground = colors.secondaryForeground;
  background = colors.normalBackground;
  fieldFocusBackground_ = colors.focusBackground;
  fieldFocusForeground_ = colors.focusForeground;
  valueForeground_ = colors.normalForeground;
  focusForeground_ = colors.labelFocusForeground;
  normalForeground_ = colors.labelForeground;
  return EFI_SUCCESS;
}

EFI_STATUS DateTimeControl::SetFocus(bool focus) {
  if (focus && EvaluateControlConditions(record) != CONTROL_SHOWN) return EFI_UNSUPPORTED;
  if (focus && focused) return EFI_SUCCESS;
  focused = focus;
  field = 0;
  return EFI_SUCCESS;
}

std::optional<size_t> DateTimeControl::GetControlHeight(const TextFrame* frame) {
  const std::optional<std::u16string> prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode));
  if (!prompt) return 1;
  const size_t left = frame ? frame->layout.left : 0;
  return std::max<size_t>(WrapTextToWidth(*prompt, Remaining(valueOffset_, left + EditControlIndent)).size(), 1);
}

void DateTimeControl::DrawPromptFor(bool grayed) const {
  const std::u16string prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode)).value_or(u" ");
  const uint8_t promptForeground = grayed ? kGrayedForeground : focused ? focusForeground_ : normalForeground_;
  DrawPrompt(prompt, Remaining(valueOffset_, column), background | promptForeground);
}

uint8_t DateTimeControl::FieldAttribute(uint8_t index) const {
  if (focused && !grayed_ && field == index) return fieldFocusBackground_ | fieldFocusForeground_;
  return background | (grayed_ ? kGrayedForeground : valueForeground_);
}

EFI_STATUS DateTimeControl::RefreshOnTick() {
  if (editing || PageHasControlInEdit() || !countdown.Tick()) return EFI_UNSUPPORTED;
  return RefreshControlFromStorage(record);
}

EFI_STATUS DateControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  grayed_ = state == CONTROL_GRAYED;
  EFI_TIME date{};
  GetDateTimeControlValue(record, date);
  DrawPromptFor(grayed_);

  const size_t start = column + valueOffset_;
  const bool validDate = date.Month >= 1 && date.Month <= 12;
  const std::u16string weekday =
      validDate ? FindHiiString(DriverHiiHandle, STR_SUNDAY + DayOfWeek(date)).value_or(u" ") : u" ";
  const size_t name = TextColumns(weekday);
  DrawString(start, row, Format(u"[%s XX/XX/XXXX]", weekday), ValueAttribute());

  const auto pending = [&](DateField which) { return editing && field == static_cast<uint8_t>(which); };
  DrawString(start + 2 + name, row, pending(DateField::kMonth) ? DateEditText : TwoDigits(date.Month),
             FieldAttribute(0));
  DrawString(start + 5 + name, row, pending(DateField::kDay) ? DateEditText : TwoDigits(date.Day), FieldAttribute(1));
  DrawString(start + 8 + name, row, pending(DateField::kYear) ? DateEditText : Format(u"%04d", date.Year),
             FieldAttribute(2));
  AddDirtyRow(row);
  return grayed_ ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS DateControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) return RefreshOnTick();
  if (!focused || (!action.IsKey() && !action.IsPointer())) return EFI_UNSUPPORTED;
  return HandleDateKey(*this, action);
}

EFI_STATUS TimeControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(DateTimeControl::Initialize(control));
  value = {};
  digitLowerBound = 0;
  digitPosition = kNoDigitPosition;
  return EFI_SUCCESS;
}

EFI_STATUS TimeControl::SetFocus(bool focus) {
  RETURN_IF_ERROR(DateTimeControl::SetFocus(focus));
  digitLowerBound = 0;
  digitPosition = kNoDigitPosition;
  return EFI_SUCCESS;
}

EFI_STATUS TimeControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  grayed_ = state == CONTROL_GRAYED;
  if (!editing) GetDateTimeControlValue(record, value);
  DrawPromptFor(grayed_);

  const size_t start = column + valueOffset_;
  DrawString(start, row, u"[  :  :  ]", ValueAttribute());
  const uint8_t fields[] = {value.Hour, value.Minute, value.Second};
  for (uint8_t index = 0; index < 3; ++index) {
    const bool pending = editing && field == index;
    DrawString(start + 1 + 3 * index, row, pending ? TimeEditText : TwoDigits(fields[index]), FieldAttribute(index));
  }
  AddDirtyRow(row);
  return grayed_ ? kDrawnGrayed : EFI_SUCCESS;
}

EFI_STATUS TimeControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) return RefreshOnTick();
  if (!focused || (!action.IsKey() && !action.IsPointer())) return EFI_UNSUPPORTED;
  return HandleTimeKey(*this, action);
}
