// The keys of the date and time controls.
#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "textui/app/page_lookups.h"
#include "textui/controls/date_time_controls.h"

namespace {

constexpr uint8_t kFieldCount = 3;
constexpr uint8_t kMonthField = static_cast<uint8_t>(DateField::kMonth);
constexpr uint8_t kYearField = static_cast<uint8_t>(DateField::kYear);
constexpr uint16_t kLastYear = 9999;
constexpr uint8_t kLastMonth = 12;
constexpr uint8_t kLongestMonth = 31;
constexpr uint8_t kShortestMonth = 28;
// The other fields hold two digits.
constexpr size_t kYearDigits = 4;
constexpr size_t kFieldDigits = 2;
constexpr uint8_t kMostInTwoDigits = 99;
// DATE and TIME keep their value in a variable when these bits of their flags are clear.
constexpr uint8_t kStorageMask = 0x30;

// The action of a key, or Select for a click on the control's row; nothing for another click.
BROWSER_ACTION CodeOf(const TextControlBase& control, const TEXT_ACTION& action) {
  if (!action.IsPointer()) return action.Code();
  const bool select = HookMapMouseToAction(action.pointer) == BROWSER_ACTION_SELECT;
  return select && action.pointer.row == control.row ? BROWSER_ACTION_SELECT : BROWSER_ACTION_NONE;
}

void CallDriverOfVariable(const ControlRecord& record) {
  if (record.IsInteractive() && (IfrGetTypeFlags(record.opcode) & kStorageMask) == 0) {
    InvokeControlCallback(record, CALLBACK_REQUEST_CHANGE);
  }
}

// Shifts the field's digits left and puts the typed one last.
void TypeDigit(std::u16string& text, size_t window, char16_t digit) {
  if (text.size() > 1) text.erase(0, 1);
  if (text.size() >= window) text.resize(window - 1);
  text.push_back(digit);
}

uint8_t& DateFieldOf(EFI_TIME& date, uint8_t field) { return field == kMonthField ? date.Month : date.Day; }

void StepDate(DateControl& control, EFI_TIME& date, bool up) {
  const ControlRecord& record = control.record;
  const auto show = [&] {
    DateEditText =
        control.field == kYearField ? Format(u"%04d", date.Year) : Format(u"%02d", DateFieldOf(date, control.field));
  };
  switch (static_cast<DateField>(control.field)) {
    case DateField::kMonth:
      date.Month =
          up ? (date.Month >= kLastMonth ? 1 : date.Month + 1) : (date.Month <= 1 ? kLastMonth : date.Month - 1);
      break;
    case DateField::kDay:
      date.Day = up ? (date.Day >= kLongestMonth ? 1 : date.Day + 1) : (date.Day <= 1 ? kLongestMonth : date.Day - 1);
      break;
    default:
      date.Year = up ? (date.Year >= kLastYear ? 0 : date.Year + 1)
                     : (date.Year == 0 || date.Year > kLastYear ? kLastYear : date.Year - 1);
  }
  show();
  SnapshotControlValue(&record);
  if (!EFI_ERROR(SetDateTimeControlValue(record, date))) return;
  if (up) {
    date.Day = 1;
    show();
    if (!EFI_ERROR(SetDateTimeControlValue(record, date))) return;
    date.Year = date.Year == 0 ? 0 : date.Year - 1;
    show();
    SetDateTimeControlValue(record, date);
    return;
  }
  // A month that is too short for the day: the day falls until the date exists.
  while (date.Day > kShortestMonth) {
    --date.Day;
    show();
    if (!EFI_ERROR(SetDateTimeControlValue(record, date))) return;
  }
  date.Year = date.Year >= kLastYear ? kLastYear : date.Year + 1;
  show();
  SetDateTimeControlValue(record, date);
}

void StepTime(TimeControl& control, bool up) {
  static constexpr uint8_t kLast[kFieldCount] = {23, 59, 59};
  uint8_t* fields[kFieldCount] = {&control.value.Hour, &control.value.Minute, &control.value.Second};
  uint8_t& value = *fields[control.field];
  const uint8_t last = kLast[control.field];
  if (up) {
    value = value >= last ? 0 : value + 1;
  } else {
    value = value == 0 || value <= control.digitLowerBound ? last : value - 1;
  }
  control.editing = true;
  TimeEditText = Format(u"%02d", value);
  SnapshotControlValue(&control.record);
  SetDateTimeControlValue(control.record, control.value);
}

void MoveField(uint8_t& field, bool forward) {
  field = forward ? (field + 1) % kFieldCount : (field + kFieldCount - 1) % kFieldCount;
}

}  // namespace

void StoreEditedDate(DateControl& control) {
  if (!control.editing) return;
  EFI_TIME date{};
  GetDateTimeControlValue(control.record, date);
  const uint64_t typed = ParseUnsigned(DateEditText).value_or(0);
  if (control.field == kYearField) {
    date.Year = static_cast<uint16_t>(std::min<uint64_t>(typed, kLastYear));
  } else {
    DateFieldOf(date, control.field) = static_cast<uint8_t>(std::min<uint64_t>(typed, kMostInTwoDigits));
  }
  SnapshotControlValue(&control.record);
  SetDateTimeControlValue(control.record, date);
  CallDriverOfVariable(control.record);
  control.editing = false;
}

void StoreEditedTime(TimeControl& control) {
  if (!control.editing) return;
  const auto typed =
      static_cast<uint8_t>(std::min<uint64_t>(ParseUnsigned(TimeEditText).value_or(0), kMostInTwoDigits));
  uint8_t* fields[kFieldCount] = {&control.value.Hour, &control.value.Minute, &control.value.Second};
  *fields[control.field % kFieldCount] = typed;
  SnapshotControlValue(&control.record);
  SetDateTimeControlValue(control.record, control.value);
  CallDriverOfVariable(control.record);
  control.editing = false;
}

EFI_STATUS HandleDateKey(DateControl& control, TEXT_ACTION& action) {
  if (control.record.Has(CONTROL_FLAG_READ_ONLY)) return EFI_UNSUPPORTED;
  EFI_TIME date{};
  GetDateTimeControlValue(control.record, date);
  switch (const BROWSER_ACTION code = CodeOf(control, action)) {
    case BROWSER_ACTION_SELECT:
    case BROWSER_ACTION_NEXT_FIELD:
    case BROWSER_ACTION_PREVIOUS_FIELD:
      StoreEditedDate(control);
      MoveField(control.field, code != BROWSER_ACTION_PREVIOUS_FIELD);
      return EFI_SUCCESS;
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS:
      StoreEditedDate(control);
      GetDateTimeControlValue(control.record, date);
      StepDate(control, date, code == BROWSER_ACTION_PLUS);
      control.editing = true;
      return EFI_SUCCESS;
    case BROWSER_ACTION_ESCAPE:
      if (!std::exchange(control.editing, false)) return EFI_UNSUPPORTED;
      return EFI_SUCCESS;
    case BROWSER_ACTION_DIGIT: {
      if (!control.editing) {
        control.editing = true;
        DateEditText =
            control.field == kYearField ? Format(u"%04d", date.Year) : Format(u"%d", DateFieldOf(date, control.field));
      }
      TypeDigit(DateEditText, control.field == kYearField ? kYearDigits : kFieldDigits, action.key.unicodeChar);
      return control.Draw();
    }
    default: StoreEditedDate(control); return EFI_UNSUPPORTED;
  }
}

EFI_STATUS HandleTimeKey(TimeControl& control, TEXT_ACTION& action) {
  if (control.record.Has(CONTROL_FLAG_READ_ONLY)) return EFI_UNSUPPORTED;
  if (!control.editing) GetDateTimeControlValue(control.record, control.value);
  EFI_STATUS status = EFI_SUCCESS;
  switch (const BROWSER_ACTION code = CodeOf(control, action)) {
    case BROWSER_ACTION_SELECT:
    case BROWSER_ACTION_NEXT_FIELD:
    case BROWSER_ACTION_PREVIOUS_FIELD:
      StoreEditedTime(control);
      MoveField(control.field, code != BROWSER_ACTION_PREVIOUS_FIELD);
      break;
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS:
      StoreEditedTime(control);
      StepTime(control, code == BROWSER_ACTION_PLUS);
      break;
    case BROWSER_ACTION_ESCAPE: status = std::exchange(control.editing, false) ? EFI_SUCCESS : EFI_UNSUPPORTED; break;
    case BROWSER_ACTION_DIGIT: {
      if (!control.editing) {
        control.editing = true;
        const uint8_t fields[kFieldCount] = {control.value.Hour, control.value.Minute, control.value.Second};
        TimeEditText = Format(u"%d", fields[control.field % kFieldCount]);
      }
      TypeDigit(TimeEditText, kFieldDigits, action.key.unicodeChar);
      status = control.Draw();
      break;
    }
    default: StoreEditedTime(control); status = EFI_UNSUPPORTED;
  }
  control.digitLowerBound = 0;
  control.digitPosition = TimeControl::kNoDigitPosition;
  return status;
}
