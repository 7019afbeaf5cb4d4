// DATE and TIME questions: the prompt and the bracketed value, whose fields Tab walks, '+' and '-' step and digits
// replace. A step is written at once, typed digits when the field is left.
#pragma once

#include <string>

#include "textui/objects/control_base.h"

enum class DateField : uint8_t { kMonth, kDay, kYear };
enum class TimeField : uint8_t { kHour, kMinute, kSecond };

// The shared part of both controls.
class DateTimeControl : public TextClass<DateTimeControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  // Date and time controls write their values themselves.
  EFI_STATUS SetCallback(Callback callback) override { return EFI_UNSUPPORTED; }
  EFI_STATUS SetFocus(bool focus) override;
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  uint8_t field = 0;
  RefreshCountdown countdown;

  // The refresh of a tick, while no digits are pending.
  EFI_STATUS RefreshOnTick();

 protected:
  void DrawPromptFor(bool grayed) const;
  uint8_t FieldAttribute(uint8_t index) const;
  uint8_t ValueAttribute() const { return background | valueForeground_; }

  uint8_t focusForeground_ = 0;
  uint8_t normalForeground_ = 0;
  size_t valueOffset_ = 0;
  uint8_t fieldFocusForeground_ = 0;
  uint8_t fieldFocusBackground_ = 0;
  uint8_t valueForeground_ = 0;
  bool grayed_ = false;
};

class DateControl : public TextClass<DateControl, DateTimeControl> {
 public:
  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);
};

class TimeControl : public TextClass<TimeControl, DateTimeControl> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  // Where no digit is being typed.
  static constexpr uint16_t kNoDigitPosition = 0xFFFF;

  EFI_TIME value{};
  uint16_t digitLowerBound = 0;
  uint16_t digitPosition = kNoDigitPosition;
};

// The digits typed into the field being edited, shared by all controls of a kind.
inline std::u16string DateEditText;
inline std::u16string TimeEditText;

// The handling of keys, also while the graphical setup has the screen.
EFI_STATUS HandleDateKey(DateControl& control, TEXT_ACTION& action);
EFI_STATUS HandleTimeKey(TimeControl& control, TEXT_ACTION& action);
void StoreEditedTime(TimeControl& control);
void StoreEditedDate(DateControl& control);
