// The picture that F12 saves: a copy of the screen, and the BMP file made of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "platform/uefi/services.h"

struct CapturedFrame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // Blt pixels, top row first

  static CapturedFrame Of(const gfx::Bitmap& screen);
};

// "YYMMDDhhmmss.BMP".
std::u16string CaptureFileName(const EFI_TIME& time);

// A 32-bit BMP whose rows go from the bottom up.
std::vector<uint8_t> BuildBmpImage(const CapturedFrame& frame);
