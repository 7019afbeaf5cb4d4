// The parent of every control and popup: a rectangle on the screen that shows one ControlRecord.
#pragma once

#include "engine/setup/setup_data.h"
#include "textui/app/layout.h"
#include "textui/objects/text_object.h"
#include "textui/screen/text.h"

class TextFrame;

// Where the prompt token of a statement follows its opcode header.
inline constexpr size_t kStatementPromptOffset = 2;

// A string of the control's package list; nothing for the invalid token or a missing string.
std::optional<std::u16string> FindControlString(const ControlRecord& record, uint16_t token);

// What Draw returns for a control that it drew grayed, and the foreground that such a control has.
inline constexpr EFI_STATUS kDrawnGrayed = 3;
inline constexpr uint8_t kGrayedForeground = EFI_DARKGRAY;

class TextControlBase : public TextClass<TextControlBase, TextObject> {
 public:
  // Copies the record. EFI_UNSUPPORTED for one that has no opcode or is not visible.
  virtual EFI_STATUS Initialize(const ControlRecord& control);

  virtual EFI_STATUS SetFocus(bool focus) { return EFI_UNSUPPORTED; }
  virtual void SetPosition(size_t newColumn, size_t newRow);
  virtual void SetDimensions(size_t newWidth, size_t newHeight);
  // A zero leaves that colour as it is.
  virtual void SetAttributes(uint8_t newForeground, uint8_t newBackground);
  // The rows that the control needs at the width of the frame, or at its own without one. Nothing when it cannot say.
  virtual std::optional<size_t> GetControlHeight(const TextFrame* frame) { return std::nullopt; }

  uint8_t Attribute() const { return foreground | background; }
  bool Contains(const TextPointerRecord& pointer) const;
  // The code of a key, or of a click inside the control.
  BROWSER_ACTION CodeFor(const TEXT_ACTION& action) const;

  ControlRecord record;
  size_t column = 0;
  size_t row = 0;
  size_t width = 0;
  size_t height = 0;
  uint8_t foreground = 0;
  uint8_t background = 0;
  bool focused = false;
  bool editing = false;  // while an edit or a popup of the control is in progress
  FRAME_TYPE frameType = FRAME_TYPE_MAIN;

 protected:
  // Two ways to take the focus: always, or only while the control is neither hidden nor grayed.
  EFI_STATUS StoreFocusFlag(bool focus);
  EFI_STATUS SetFocusIfActive(bool focus);

  // Cut to the columns in a control of one row, wrapped over the rows of a taller one.
  void DrawPrompt(std::u16string_view text, size_t columns, uint8_t attribute) const;
};

// Counts the ticks between two refreshes of a control.
class RefreshCountdown {
 public:
  void Start(const ControlRecord& control) { interval_ = left_ = control.RefreshInterval(); }

  // True when the time has come. An interval of zero never ends.
  bool Tick() {
    if (left_ == 0 || --left_ != 0) return false;
    left_ = interval_;
    return true;
  }

 private:
  uint8_t interval_ = 0;
  uint8_t left_ = 0;
};
