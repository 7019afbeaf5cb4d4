// A NUMERIC question: its prompt and an edit field. '+' and '-' step the value; typed digits replace it, and Enter
// stores them when they lie in the question's range.
#pragma once

#include <optional>
#include <string>

#include "textui/objects/control_base.h"

// A one-line edit field that keeps the text it had before editing began, for cancelling.
class InlineEditControl : public TextClass<InlineEditControl, TextControlBase> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override;

  EFI_STATUS OnDraw();
  // Reports a CONTROL_EVENT_VALUE with the text on Enter.
  EFI_STATUS OnAction(TEXT_ACTION& action);

  const std::u16string& Text() const { return text_; }

 protected:
  void Restore();

  std::u16string text_;
  std::u16string backup_;
  size_t valueOffset_ = 0;
  size_t capacity_ = 0;
  size_t visibleWidth_ = 0;
  uint8_t promptFocusForeground_ = 0;
  uint8_t promptForeground_ = 0;
  uint8_t fieldForeground_ = 0;
  uint8_t fieldFocusBackground_ = 0;
  uint8_t fieldEditingForeground_ = 0;
  char16_t mask_ = 0;
  bool grayed_ = false;
};

enum class NumberBase : uint8_t { kHexadecimal = 16, kDecimal = 10, kSignedDecimal = 32 };

class NumericControl : public TextClass<NumericControl, InlineEditControl> {
 public:
  EFI_STATUS Initialize(const ControlRecord& control) override;
  EFI_STATUS SetFocus(bool focus) override { return SetFocusIfActive(focus); }
  std::optional<size_t> GetControlHeight(const TextFrame* frame) override;

  EFI_STATUS OnDraw();
  EFI_STATUS OnAction(TEXT_ACTION& action);

  NumberBase Base() const { return base_; }
  uint64_t Value() const { return value_; }

  RefreshCountdown countdown;

  // The refresh of a tick, while nothing is being typed.
  EFI_STATUS RefreshOnTick();

 private:
  // Signed values compare at their width; a width of another size is neither in nor out of range.
  bool InRange(uint64_t value) const;
  bool OutOfRange(uint64_t value) const;
  int64_t Signed(uint64_t value) const;
  // Nothing for a text that is no number of the base, or one too large for 64 bits.
  std::optional<uint64_t> Parse(std::u16string_view text) const;
  std::u16string FormatValue(uint64_t value) const;
  void ReadValue();
  bool Accepts(char16_t character) const;
  EFI_STATUS Commit();
  EFI_STATUS Step(bool up);
  EFI_STATUS HandleKey(TEXT_ACTION& action);
  EFI_STATUS PressEnter();

  NumberBase base_ = NumberBase::kHexadecimal;
  uint64_t minimum_ = 0;
  uint64_t maximum_ = 0;
  uint64_t value_ = 0;
  uint64_t step_ = 0;
  size_t valueWidth_ = 0;
};
