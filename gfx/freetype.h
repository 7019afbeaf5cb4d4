// The one FreeType instance, which serves both glyphs and shapes.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace gfx {

// FreeType measures in 64ths of a pixel.
inline constexpr int kSubpixels = 64;

// Null when there is no memory for it, which FreeType's functions answer with an error.
inline FT_Library FreeType() {
  static FT_Library library = nullptr;
  if (!library) FT_Init_FreeType(&library);
  return library;
}

}  // namespace gfx
