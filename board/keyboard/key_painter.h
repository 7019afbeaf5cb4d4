// Draws keys as blocks of Blt pixels, labelled in the board's text font.
#pragma once

#include <string_view>
#include <vector>

#include "board/keyboard/layouts.h"
#include "platform/base/bytes.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace board {

class KeyPainter {
 public:
  static constexpr uint32_t kBackground = 0x1D1E1F;

  // Without the font the keys stay blank.
  KeyPainter();
  ~KeyPainter();
  KeyPainter(const KeyPainter&) = delete;
  KeyPainter& operator=(const KeyPainter&) = delete;

  // The key's whole cell, with the gap around it.
  std::vector<uint32_t> Paint(const Key& key, std::u16string_view label, bool lit);

 private:
  void PaintLabel(std::vector<uint32_t>& cell, int32_t width, std::u16string_view label, uint32_t color);

  Bytes font_;
  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
};

}  // namespace board
