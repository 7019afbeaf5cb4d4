// The console's keyboard.
#pragma once

#include <deque>
#include <string_view>

#include "platform/uefi/console.h"

namespace sim {

// Keys wait in a queue until somebody reads them.
class Keyboard {
 public:
  // Becomes the system table's ConIn, with Text Input and Text Input Ex on one handle.
  void Install();

  // `modifiers` are EFI_..._PRESSED bits.
  void Press(EFI_SCAN_CODE key, uint32_t modifiers = 0) { Push({key, 0}, modifiers); }
  void Press(char16_t character, uint32_t modifiers = 0) { Push({SCAN_NULL, character}, modifiers); }
  // "\r" is Enter, "\b" Backspace and "\t" Tab.
  void Type(std::u16string_view text);

  bool Empty() const { return queue_.empty(); }

 private:
  void Push(EFI_INPUT_KEY key, uint32_t modifiers);
  EFI_STATUS Read(EFI_KEY_DATA* key);

  std::deque<EFI_KEY_DATA> queue_;
  uint8_t toggleState_ = EFI_TOGGLE_STATE_VALID;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL input_{};
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL inputEx_{};
};

Keyboard& Keys();

}  // namespace sim
