// Drawing on the display of the POST screens. Everything here does nothing without a GraphicsOutput.
#pragma once

#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "platform/protocols/post_manager.h"
#include "textui/screen/console.h"

struct Resolution {
  uint32_t width = 0;
  uint32_t height = 0;

  bool operator==(const Resolution&) const = default;
};

inline Resolution SizeOf(const gfx::Bitmap& picture) {
  return {static_cast<uint32_t>(picture.Width()), static_cast<uint32_t>(picture.Height())};
}

// Zero by zero without a display.
Resolution GetScreenResolution();
// By mode number; nothing for a mode that does not answer.
std::vector<std::optional<Resolution>> ListGraphicsModes(EFI_GRAPHICS_OUTPUT_PROTOCOL& display);
void SetGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display, uint32_t mode);
void SetClosestGraphicsMode(Resolution wanted);

// Cuts the picture to the screen, and returns where it went.
gfx::Rect DrawBltImage(const gfx::Bitmap& picture, Placement placement, int64_t x, int64_t y);
// Only on the logo screen.
void FillScreenRectangle(size_t x, size_t y, size_t width, size_t height, EFI_GRAPHICS_OUTPUT_BLT_PIXEL colour);
std::optional<gfx::Bitmap> ReadScreenArea(const gfx::Rect& area);
std::optional<gfx::Bitmap> ReadWholeScreen();

// Keeps the logo screen across a prompt. There is nothing to keep of the text screen, which is drawn again instead.
std::optional<gfx::Bitmap> CaptureGraphicsScreen();
void RestoreGraphicsScreen(std::optional<gfx::Bitmap> screen);
