#include "board/keyboard/layouts.h"

#include <algorithm>
#include <string_view>

namespace board {
namespace {

constexpr int32_t kMargin = 4;
constexpr int32_t kLetterWidth = 40;

class LayoutBuilder {
 public:
  // Widths count in keys for a letter.
  LayoutBuilder& Add(Key key, float width = 1) {
    key.x = x_;
    key.y = y_;
    key.width = static_cast<int32_t>(width * kLetterWidth);
    x_ += key.width;
    layout_.keys.push_back(std::move(key));
    layout_.width = std::max(layout_.width, x_ + kMargin);
    layout_.height = y_ + KeyLayout::kKeyHeight + kMargin;
    return *this;
  }
  LayoutBuilder& Characters(std::u16string_view plain, std::u16string_view shifted = {}) {
    for (size_t i = 0; i < plain.size(); ++i) {
      Add({.plain = {SCAN_NULL, plain[i]}, .shifted = shifted.empty() ? u'\0' : shifted[i]});
    }
    return *this;
  }
  LayoutBuilder& Named(const char16_t* label, char16_t character, float width) {
    return Add({label, {SCAN_NULL, character}}, width);
  }
  LayoutBuilder& Named(const char16_t* label, EFI_SCAN_CODE code, float width = 1) {
    return Add({label, {code, CHAR_NULL}}, width);
  }
  LayoutBuilder& NextRow() {
    x_ = kMargin;
    y_ += KeyLayout::kKeyHeight;
    return *this;
  }

  KeyLayout Take() { return std::move(layout_); }

 private:
  KeyLayout layout_;
  int32_t x_ = kMargin;
  int32_t y_ = kMargin;
};

KeyLayout FullLayout() {
  LayoutBuilder rows;
  rows.Named(u"Esc", SCAN_ESC).Characters(u"`1234567890-=", u"~!@#$%^&*()_+").Named(u"Backspace", CHAR_BACKSPACE, 2);
  rows.NextRow().Named(u"Tab", CHAR_TAB, 1.5).Characters(u"qwertyuiop[]\\", u"QWERTYUIOP{}|");
  rows.Named(u"Del", SCAN_DELETE, 1.5);
  rows.NextRow().Add({.label = u"Caps", .role = KeyRole::kCapsLock}, 2).Characters(u"asdfghjkl;'", u"ASDFGHJKL:\"");
  rows.Named(u"Enter", CHAR_CARRIAGE_RETURN, 3);
  rows.NextRow().Add({.label = u"Shift", .role = KeyRole::kShift}, 3).Characters(u"zxcvbnm,./", u"ZXCVBNM<>?");
  rows.Named(u"PgUp", SCAN_PAGE_UP).Named(u"↑", SCAN_UP).Named(u"PgDn", SCAN_PAGE_DOWN);
  rows.NextRow().Named(u"Home", SCAN_HOME, 2).Named(u"End", SCAN_END, 2).Named(u" ", u' ', 9);
  rows.Named(u"←", SCAN_LEFT).Named(u"↓", SCAN_DOWN).Named(u"→", SCAN_RIGHT);
  return rows.Take();
}

// Numbers may be hexadecimal.
KeyLayout NumericLayout() {
  LayoutBuilder rows;
  rows.Characters(u"789AB").Named(u"Backspace", CHAR_BACKSPACE, 2);
  rows.NextRow().Characters(u"456CD").Named(u"Esc", SCAN_ESC, 2);
  rows.NextRow().Characters(u"123EF").Named(u"←", SCAN_LEFT).Named(u"→", SCAN_RIGHT);
  rows.NextRow().Characters(u"0.-+").Named(u"Enter", CHAR_CARRIAGE_RETURN, 3);
  return rows.Take();
}

}  // namespace

const Key* KeyLayout::KeyAt(int32_t x, int32_t y) const {
  const auto key = std::ranges::find_if(
      keys, [=](const Key& k) { return x >= k.x && x < k.x + k.width && y >= k.y && y < k.y + kKeyHeight; });
  return key == keys.end() ? nullptr : &*key;
}

KeyLayout BuildKeyLayout(KeyboardLayout kind) {
  return kind == KeyboardLayout::kNumeric ? NumericLayout() : FullLayout();
}

}  // namespace board
