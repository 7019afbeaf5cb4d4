// The keys of the on-screen keyboard and where they lie in its picture.
#pragma once

#include <string>
#include <vector>

#include "platform/protocols/on_screen_keyboard.h"
#include "platform/uefi/console.h"

namespace board {

enum class KeyRole : uint8_t { kTypes, kShift, kCapsLock };

struct Key {
  std::u16string label;  // empty for a key that shows its character
  EFI_INPUT_KEY plain = {};
  char16_t shifted = 0;
  KeyRole role = KeyRole::kTypes;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
};

struct KeyLayout {
  static constexpr int32_t kKeyHeight = 40;

  std::vector<Key> keys;
  int32_t width = 0;
  int32_t height = 0;

  const Key* KeyAt(int32_t x, int32_t y) const;
};

KeyLayout BuildKeyLayout(KeyboardLayout kind);

}  // namespace board
