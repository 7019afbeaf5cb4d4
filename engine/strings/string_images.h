// Measuring and rendering text with the firmware's HII font, and scaling the pictures of the POST screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/uefi/hii.h"

// The display width of one narrow glyph, which is one text column.
inline constexpr size_t kColumnDisplayWidth = 19;

size_t GetStringDisplayWidth(std::u16string_view text);
void FreeGlyphWidthCache();

// In text columns; 0 for a missing string. The second takes the widest of the lines between CR LF.
size_t GetHiiStringColumns(EFI_HII_HANDLE handle, uint16_t token);
size_t GetHiiStringMaxLineColumns(EFI_HII_HANDLE handle, uint16_t token);

struct StringBitmap {
  size_t width = 0;  // also the pitch
  size_t height = 0;
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> pixels;
};

// Renders the first line of a text.
EFI_STATUS RenderStringToBitmap(std::u16string_view text, EFI_GRAPHICS_OUTPUT_BLT_PIXEL foreground,
                                EFI_GRAPHICS_OUTPUT_BLT_PIXEL background, StringBitmap& bitmap);

// Leaves the fourth byte of each target pixel as it is.
void ScaleBitmapBilinear(std::span<const EFI_GRAPHICS_OUTPUT_BLT_PIXEL> source, size_t sourceWidth, size_t sourceHeight,
                         std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> target, size_t targetWidth, size_t targetHeight);
