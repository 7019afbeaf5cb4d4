#include "textui/controls/numeric_control.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "platform/base/bytes.h"
#include "platform/base/format.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_frame.h"
#include "textui/popups/message_box.h"
#include "textui/screen/screen_buffer.h"

namespace {

constexpr uint8_t kDisplayMask = 0x30;
constexpr uint8_t kDisplayHexadecimal = 0x20;
constexpr char16_t kEnter = u'\r';

size_t CapacityFor(size_t width) { return width < 2 ? 4 : width * 3; }

TEXT_ACTION KeyAction(uint16_t scanCode, char16_t character) {
  TEXT_ACTION action;
  action.kind = TEXT_ACTION_KEY;
  action.key.scanCode = scanCode;
  action.key.unicodeChar = character;
  return action;
}

}  // namespace

EFI_STATUS InlineEditControl::Initialize(const ControlRecord& control) {
  RETURN_IF_ERROR(TextControlBase::Initialize(control));
  const ControlColors colors = HookGetControlColors();
  fieldForeground_ = colors.focusForeground;
  background = colors.normalBackground;
  foreground = colors.normalForeground;
  promptFocusForeground_ = colors.labelFocusForeground;
  promptForeground_ = colors.labelForeground;
  fieldFocusBackground_ = colors.editBackground;
  fieldEditingForeground_ = colors.editForeground;
  valueOffset_ = ValueColumnOffset;
  if (capacity_ == 0) capacity_ = CapacityFor(IfrGetStorageWidth(record.opcode));
  mask_ = record.opcode.Code() == EFI_IFR_PASSWORD_OP ? u'*' : 0;
  text_.clear();
  if (IfrHasTextValue(record.opcode)) text_ = GetControlString(record).substr(0, capacity_);
  backup_ = text_;
  return EFI_SUCCESS;
}

EFI_STATUS InlineEditControl::SetFocus(bool focus) {
  if (focus && EvaluateControlConditions(record) != CONTROL_SHOWN) return EFI_UNSUPPORTED;
  if (focus && focused) return EFI_SUCCESS;
  focused = focus;
  if (!focus) editing = false;
  return EFI_SUCCESS;
}

EFI_STATUS InlineEditControl::OnDraw() {
  const CONTROL_STATE state = EvaluateControlConditions(record);
  if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
  grayed_ = state == CONTROL_GRAYED;
  const uint8_t promptForeground = grayed_ ? kGrayedForeground : focused ? promptFocusForeground_ : promptForeground_;
  uint8_t field = background | (grayed_ ? kGrayedForeground : foreground);
  if (focused && !grayed_) field = fieldFocusBackground_ | (editing ? fieldEditingForeground_ : fieldForeground_);

  const std::u16string prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode)).value_or(u" ");
  DrawPrompt(prompt, Remaining(valueOffset_, column), background | promptForeground);

  visibleWidth_ = std::min(capacity_, Remaining(width, valueOffset_ + 2));
  const size_t fieldColumn = column + valueOffset_;
  DrawBlanks(fieldColumn, row, visibleWidth_, field);
  const std::u16string shown =
      mask_ ? std::u16string(std::min(TextColumns(text_), visibleWidth_), mask_) : std::u16string(text_);
  DrawString(fieldColumn, row, CutToWidth(shown, visibleWidth_), field);
  AddDirtyRow(row);
  FlushScreenBuffer();
  return grayed_ ? kDrawnGrayed : EFI_SUCCESS;
}

void InlineEditControl::Restore() {
  text_ = backup_;
  editing = false;
}

EFI_STATUS InlineEditControl::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  switch (action.Code()) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_RIGHT: return editing ? EFI_SUCCESS : EFI_UNSUPPORTED;
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN:
    case BROWSER_ACTION_ESCAPE:
      if (!editing) return EFI_UNSUPPORTED;
      Restore();
      return Draw();
    case BROWSER_ACTION_SELECT: {
      if (HasCallback()) {
        std::vector<uint8_t> value(IfrGetStorageWidth(record.opcode));
        std::memcpy(value.data(), text_.data(), std::min(value.size(), text_.size() * sizeof(char16_t)));
        Report({.kind = CONTROL_EVENT_VALUE,
                .variable = record.variable,
                .offset = IfrGetStorageOffset(record),
                .value = value});
      }
      editing = false;
      return Draw();
    }
    case BROWSER_ACTION_BACKSPACE:
      if (text_.empty()) return EFI_UNSUPPORTED;
      if (!std::exchange(editing, true)) backup_ = text_;
      text_.pop_back();
      return Draw();
    default: {
      const TextKeyRecord& key = action.key;
      if (key.scanCode != SCAN_NULL || (editing && text_.size() >= capacity_)) return EFI_UNSUPPORTED;
      if (record.kind != CONTROL_KIND_NUMERIC) return EFI_UNSUPPORTED;
      if (!std::exchange(editing, true)) {
        backup_ = text_;
        text_.clear();
      }
      text_.push_back(key.unicodeChar);
      return Draw();
    }
  }
}

EFI_STATUS NumericControl::Initialize(const ControlRecord& control) {
  capacity_ = CapacityFor(IfrGetStorageWidth(control.opcode));
  RETURN_IF_ERROR(InlineEditControl::Initialize(control));
  mask_ = 0;
  minimum_ = IfrGetMinimum(record.opcode);
  maximum_ = IfrGetMaximum(record.opcode);
  step_ = IfrGetStep(record.opcode);
  valueWidth_ = IfrGetStorageWidth(record.opcode);
  base_ = NumberBase::kHexadecimal;
  if (record.opcode.Code() == EFI_IFR_NUMERIC_OP) {
    const uint8_t display = IfrGetTypeFlags(record.opcode) & kDisplayMask;
    base_ = display == kDisplayHexadecimal ? NumberBase::kHexadecimal
            : display == 0                 ? NumberBase::kSignedDecimal
                                           : NumberBase::kDecimal;
  }
  countdown.Start(record);
  ReadValue();
  return EFI_SUCCESS;
}

std::optional<size_t> NumericControl::GetControlHeight(const TextFrame* frame) {
  const std::optional<std::u16string> prompt = FindHiiString(record.handle, IfrGetPromptToken(record.opcode));
  if (!prompt) return std::nullopt;
  const size_t left = frame ? frame->layout.left : 0;
  return std::max<size_t>(WrapTextToWidth(*prompt, Remaining(valueOffset_, left + EditControlIndent)).size(), 1);
}

int64_t NumericControl::Signed(uint64_t value) const {
  switch (valueWidth_) {
    case 1: return static_cast<int8_t>(value);
    case 2: return static_cast<int16_t>(value);
    case 4: return static_cast<int32_t>(value);
    default: return static_cast<int64_t>(value);
  }
}

bool NumericControl::InRange(uint64_t value) const {
  if (base_ != NumberBase::kSignedDecimal) return minimum_ <= value && value <= maximum_;
  if (valueWidth_ != 1 && valueWidth_ != 2 && valueWidth_ != 4 && valueWidth_ != 8) return false;
  // The value is a whole 64-bit number here, so one that does not fit the width is out of range.
  const auto number = static_cast<int64_t>(value);
  return Signed(minimum_) <= number && number <= Signed(maximum_);
}

bool NumericControl::OutOfRange(uint64_t value) const {
  if (base_ == NumberBase::kSignedDecimal && valueWidth_ != 1 && valueWidth_ != 2 && valueWidth_ != 4 &&
      valueWidth_ != 8) {
    return false;
  }
  return !InRange(value);
}

std::optional<uint64_t> NumericControl::Parse(std::u16string_view text) const {
  if (base_ != NumberBase::kSignedDecimal) return ParseUnsigned(text, static_cast<unsigned>(base_));
  const bool negative = !text.empty() && text.front() == u'-';
  const std::optional<uint64_t> magnitude = ParseUnsigned(text.substr(negative ? 1 : 0));
  if (!magnitude || *magnitude > (negative ? uint64_t{1} << 63 : INT64_MAX)) return std::nullopt;
  return negative ? ~*magnitude + 1 : *magnitude;
}

std::u16string NumericControl::FormatValue(uint64_t value) const {
  std::u16string text;
  switch (base_) {
    case NumberBase::kHexadecimal: text = Format(u"%lx", value); break;
    // Unsigned, so that values from 2^63 on do not print negative.
    case NumberBase::kDecimal: text = Format(u"%d", value); break;
    case NumberBase::kSignedDecimal: text = Format(u"%d", Signed(value)); break;
  }
  return text.substr(0, capacity_);
}

void NumericControl::ReadValue() {
  uint64_t value = GetControlNumber(record);
  if (base_ == NumberBase::kSignedDecimal) value = static_cast<uint64_t>(Signed(value));
  if (OutOfRange(value) && valueWidth_ != 0) {
    std::array<uint8_t, 8> bytes{};
    SetupVarCacheRead(record.variable, IfrGetStorageOffset(record),
                      std::span(bytes).first(std::min<size_t>(valueWidth_, 8)),
                      /*useDefaults=*/true);
    value = LoadUnsigned(bytes);
    if (base_ == NumberBase::kSignedDecimal) {
      const int64_t number = Signed(value);
      value = static_cast<uint64_t>(std::clamp(number, Signed(minimum_), std::max(Signed(minimum_), Signed(maximum_))));
    } else {
      value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    }
  }
  value_ = value;
  text_ = FormatValue(value);
}

EFI_STATUS NumericControl::OnDraw() {
  if (!editing) {
    const CONTROL_STATE state = EvaluateControlConditions(record);
    if (!IsShownOrGrayed(state)) return EFI_UNSUPPORTED;
    ReadValue();
  }
  return InlineEditControl::OnDraw();
}

bool NumericControl::Accepts(char16_t character) const {
  if (base_ == NumberBase::kHexadecimal) return HexDigitValue(character).has_value();
  return IsDigit(character);
}

EFI_STATUS NumericControl::PressEnter() {
  TEXT_ACTION enter = KeyAction(SCAN_NULL, kEnter);
  return HandleKey(enter);
}

EFI_STATUS NumericControl::Commit() {
  const bool doubleMinus = base_ == NumberBase::kSignedDecimal && !text_.empty() && text_.front() == u'-' &&
                           text_.find(u'-', 1) != std::u16string::npos;
  if (text_.empty() || doubleMinus) text_ = FormatValue(minimum_);
  const std::optional<uint64_t> value = Parse(text_);
  if (!value || !InRange(*value)) {
    ShowDescriptorMessageBox(MSGBOX_INVALID_INPUT_RANGE, MESSAGE_BOX_OK);
    TEXT_ACTION escape = KeyAction(SCAN_ESC, CHAR_NULL);
    return InlineEditControl::OnAction(escape);
  }
  // The driver's callback may rebuild the page, and this control with it.
  const ControlRecord question = record;
  editing = false;
  if (HasCallback()) {
    const std::vector<uint8_t> bytes = UnsignedBytes(*value, valueWidth_);
    SnapshotControlValue(&question);
    Report({.kind = CONTROL_EVENT_VALUE,
            .variable = question.variable,
            .offset = IfrGetStorageOffset(question),
            .value = bytes});
  }
  if (question.IsInteractive()) {
    InvokeControlCallback(question, CALLBACK_REQUEST_CHANGE);
    if (FindPageControl(CONTROL_KIND_NUMERIC, question.handle, question.questionId) != this) return EFI_SUCCESS;
  }
  value_ = *value;
  return EFI_SUCCESS;
}

EFI_STATUS NumericControl::Step(bool up) {
  if (editing) {
    if (base_ != NumberBase::kSignedDecimal) return EFI_UNSUPPORTED;
    TEXT_ACTION typed = KeyAction(SCAN_NULL, up ? u'+' : u'-');
    return InlineEditControl::OnAction(typed);
  }
  if (step_ == 0) return EFI_UNSUPPORTED;
  const uint64_t value = Parse(text_).value_or(value_);
  bool moved = false;
  uint64_t next = value;
  if (base_ == NumberBase::kSignedDecimal) {
    const auto number = static_cast<int64_t>(value);
    const int64_t limit = up ? Signed(maximum_) : Signed(minimum_);
    const auto step = static_cast<int64_t>(std::min<uint64_t>(step_, INT64_MAX));
    const bool fits = up ? number < limit && limit - number >= step : number > limit && number - limit >= step;
    if (fits) {
      next = static_cast<uint64_t>(up ? number + step : number - step);
      moved = true;
    }
  } else {
    const bool fits =
        up ? value < maximum_ && maximum_ - value >= step_ : value > minimum_ && value - minimum_ >= step_;
    if (fits) {
      next = up ? value + step_ : value - step_;
      moved = true;
    }
  }
  text_ = FormatValue(next);
  if (moved && InRange(next)) {
    editing = true;
    PressEnter();
  }
  return Draw();
}

EFI_STATUS NumericControl::HandleKey(TEXT_ACTION& action) {
  if (record.Has(CONTROL_FLAG_READ_ONLY)) return EFI_UNSUPPORTED;
  BROWSER_ACTION code = action.Code();
  if (action.IsPointer()) {
    if (Contains(action.pointer) && code == BROWSER_ACTION_SELECT) {
      code = BROWSER_ACTION_SELECT;
    } else if (Contains(action.pointer) && editing) {
      return EFI_UNSUPPORTED;
    }
  }
  switch (code) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN:
      if (editing) PressEnter();
      return EFI_UNSUPPORTED;
    case BROWSER_ACTION_SELECT: return Commit();
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS: return Step(code == BROWSER_ACTION_PLUS);
    case BROWSER_ACTION_BACKSPACE: return InlineEditControl::OnAction(action);
    case BROWSER_ACTION_LETTER:
    case BROWSER_ACTION_DIGIT:
      if (!action.IsKey() || !Accepts(action.key.unicodeChar)) return EFI_UNSUPPORTED;
      return InlineEditControl::OnAction(action);
    default:
      // Leaving the field stores what was typed, Esc included.
      if (editing) PressEnter();
      if (!action.IsKey() || action.key.scanCode == SCAN_NULL) return EFI_UNSUPPORTED;
      return InlineEditControl::OnAction(action);
  }
}

EFI_STATUS NumericControl::RefreshOnTick() {
  if (editing || PageHasControlInEdit() || !countdown.Tick()) return EFI_UNSUPPORTED;
  return RefreshControlFromStorage(record);
}

EFI_STATUS NumericControl::OnAction(TEXT_ACTION& action) {
  if (action.IsTick()) return RefreshOnTick();
  if (!action.IsKey() && !action.IsPointer()) return EFI_UNSUPPORTED;
  return HandleKey(action);
}
