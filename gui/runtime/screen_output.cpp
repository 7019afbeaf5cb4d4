/*
 * Copies pixels between bitmaps and the display through the UEFI graphics protocol. Attach comes
 * first: it records the size of the mode and sets the global scale factors that page geometry
 * depends on. SaveScreen keeps a copy of the display in saved_, which RestoreScreen paints back
 * after checking the mode.
 */
#include "gui/runtime/screen_output.h"

#include "platform/base/pool.h"
#include "platform/uefi/graphics.h"
#include "textui/screen/console.h"

float ScreenScaleX = 1;
float ScreenScaleY = 1;

namespace {

EFI_STATUS Transfer(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                    const gfx::Bitmap& bitmap, const gfx::Rect& area) {
  // Tested before Row(0) is taken, as an empty saved_ leads here with an empty area.
  if (!graphics || area.IsEmpty()) return EFI_NOT_READY;
  // Blt has one non-const buffer parameter for both directions; it writes to the buffer only when
  // copying from video, and SaveScreen passes a bitmap of its own for that.
  auto* pixels = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<gfx::Pixel*>(bitmap.Row(0)));
  // Source and destination share coordinates, so the bitmap must be laid out like the screen. The
  // last argument is the length of a whole bitmap row in bytes, needed because the area may be
  // narrower.
  return graphics->Blt(graphics, pixels, operation, area.left, area.top, area.left, area.top, area.Width(),
                       area.Height(), bitmap.Width() * sizeof(gfx::Pixel));
}

gfx::Rect CurrentBounds(const EFI_GRAPHICS_OUTPUT_PROTOCOL& graphics) {
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode = *graphics.Mode->Info;
  return {0, 0, static_cast<int32_t>(mode.HorizontalResolution), static_cast<int32_t>(mode.VerticalResolution)};
}

}  // namespace

void SelectGraphicsMode1024(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics) {
  for (uint32_t mode = 0; mode < graphics->Mode->MaxMode; ++mode) {
    PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info;
    size_t size = 0;
    if (EFI_ERROR(graphics->QueryMode(graphics, mode, &size, info.Out()))) return;
    if (info->HorizontalResolution != kDesignWidth) continue;
    // Already in that mode: setting it again would blank the screen for nothing.
    if (mode == graphics->Mode->Mode) return;
    // The text console behind setup is laid out for the old mode; an image booted from setup must find it laid out
    // again for this one.
    if (!EFI_ERROR(graphics->SetMode(graphics, mode))) NoteDisplayResolutionChanged();
    return;
  }
}

void CScreenOutput::Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics) {
  graphics_ = graphics;
  width_ = CurrentBounds(*graphics).Width();
  height_ = CurrentBounds(*graphics).Height();
  saved_ = {};
  // At 1920 x 1080 the factors are 1.875 and 1.40625, so ScaleX(100) is 187.5 cut to 187, and
  // ScaleY(100) is 140.
  ScreenScaleX = static_cast<float>(width_) / kDesignWidth;
  ScreenScaleY = static_cast<float>(height_) / kDesignHeight;
}

void CScreenOutput::Detach() {
  graphics_ = nullptr;
  saved_ = {};
}

void CScreenOutput::SaveScreen() {
  // Emptied first, so that after a failed copy RestoreScreen paints nothing instead of an older
  // picture.
  saved_ = {};
  if (!graphics_) return;
  const gfx::Rect screen = CurrentBounds(*graphics_);
  auto copy = gfx::Bitmap::Create(screen.Width(), screen.Height());
  if (copy && !EFI_ERROR(Transfer(graphics_, EfiBltVideoToBltBuffer, *copy, screen))) saved_ = std::move(*copy);
}

void CScreenOutput::RestoreScreen() {
  if (!graphics_) return;
  // A boot option that returned may have left another mode behind.
  RestoreMode();
  // The mode may still differ from the saved one: a 1024 x 768 copy on an 800 x 600 screen is cut
  // to 800 x 600.
  Transfer(graphics_, EfiBltBufferToVideo, saved_, saved_.Bounds().Intersected(CurrentBounds(*graphics_)));
}

void CScreenOutput::RestoreMode() {
  if (graphics_ && CurrentBounds(*graphics_) != gfx::Rect{0, 0, width_, height_}) SelectGraphicsMode1024(graphics_);
}

void CScreenOutput::BlitRects(std::span<const gfx::Rect> rects, const gfx::Bitmap& frame) {
  for (const gfx::Rect& rect : rects) Transfer(graphics_, EfiBltBufferToVideo, frame, rect);
}

void CScreenOutput::Clear() {
  if (!graphics_) return;
  const gfx::Rect screen = CurrentBounds(*graphics_);
  // A video fill reads just this one pixel, so the row length passed below can be 0.
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL black = {};
  graphics_->Blt(graphics_, &black, EfiBltVideoFill, 0, 0, 0, 0, screen.Width(), screen.Height(), 0);
}

CScreenOutput& GetScreenOutput() {
  static auto& output = *new CScreenOutput;
  return output;
}
