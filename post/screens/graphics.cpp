#include "post/screens/graphics.h"

#include <cstdlib>

#include "platform/base/pool.h"
#include "post/flow/consoles.h"
#include "post/screens/logo.h"
#include "post/screens/post_screen.h"

namespace {

gfx::Rect ScreenBounds() {
  const Resolution screen = GetScreenResolution();
  return {0, 0, static_cast<int32_t>(screen.width), static_cast<int32_t>(screen.height)};
}

gfx::Point Place(const gfx::Rect& picture, Placement placement, int32_t x, int32_t y) {
  const gfx::Rect screen = ScreenBounds();
  const int32_t spareX = screen.Width() - picture.Width();
  const int32_t spareY = screen.Height() - picture.Height();
  switch (placement) {
    case Placement::kCenterTop: return {spareX / 2, y};
    case Placement::kRightTop: return {spareX - x, y};
    case Placement::kCenterRight: return {spareX - x, spareY / 2};
    case Placement::kRightBottom: return {spareX - x, spareY - y};
    case Placement::kCenterBottom: return {spareX / 2, spareY - y};
    case Placement::kLeftBottom: return {x, spareY - y};
    case Placement::kCenterLeft: return {x, spareY / 2};
    case Placement::kCenter: {
      const bool small =
          picture.Width() <= LogoBoxSide(screen.Width()) && picture.Height() <= LogoBoxSide(screen.Height());
      return {spareX / 2, small ? LogoTop(screen.Height(), picture.Height()) : spareY / 2};
    }
    default: return {x, y};
  }
}

EFI_GRAPHICS_OUTPUT_BLT_PIXEL* BltBuffer(const gfx::Bitmap& picture) {
  return reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<gfx::Pixel*>(picture.Row(0)));
}

}  // namespace

Resolution GetScreenResolution() {
  if (!GraphicsOutput) return {};
  return {GraphicsOutput->Mode->Info->HorizontalResolution, GraphicsOutput->Mode->Info->VerticalResolution};
}

std::vector<std::optional<Resolution>> ListGraphicsModes(EFI_GRAPHICS_OUTPUT_PROTOCOL& display) {
  std::vector<std::optional<Resolution>> modes(display.Mode->MaxMode);
  for (uint32_t mode = 0; mode < modes.size(); ++mode) {
    PoolPtr<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> info;
    size_t size = 0;
    if (EFI_ERROR(display.QueryMode(&display, mode, &size, info.Out()))) continue;
    modes[mode] = {info->HorizontalResolution, info->VerticalResolution};
  }
  return modes;
}

void SetGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& display, uint32_t mode) {
  display.SetMode(&display, mode);
  NoteDisplayResolutionChanged();
  ForgetConsoleContents();
}

void SetClosestGraphicsMode(Resolution wanted) {
  if (!GraphicsOutput) return;
  const std::vector modes = ListGraphicsModes(*GraphicsOutput);
  std::optional<uint32_t> closest;
  int64_t shortest = INT64_MAX;
  for (uint32_t mode = 0; mode < modes.size(); ++mode) {
    if (!modes[mode]) continue;
    const int64_t distance =
        std::abs(int64_t{modes[mode]->width} - wanted.width) + std::abs(int64_t{modes[mode]->height} - wanted.height);
    if (distance > shortest) continue;
    shortest = distance;
    closest = mode;
  }
  if (closest) SetGraphicsMode(*GraphicsOutput, *closest);
}

gfx::Rect DrawBltImage(const gfx::Bitmap& picture, Placement placement, int64_t x, int64_t y) {
  const auto tame = [](int64_t offset) {
    return static_cast<int32_t>(std::clamp<int64_t>(offset, INT16_MIN, INT16_MAX));
  };
  const gfx::Point at = Place(picture.Bounds(), placement, tame(x), tame(y));
  const gfx::Rect drawn = picture.Bounds().Moved(at.x, at.y).Intersected(ScreenBounds());
  if (drawn.IsEmpty()) return drawn;
  GraphicsOutput->Blt(GraphicsOutput, BltBuffer(picture), EfiBltBufferToVideo, drawn.left - at.x, drawn.top - at.y,
                      drawn.left, drawn.top, drawn.Width(), drawn.Height(), picture.Width() * sizeof(gfx::Pixel));
  if (LogoCaptureActive) TrackLogoBounds(drawn);
  return drawn;
}

void FillScreenRectangle(size_t x, size_t y, size_t width, size_t height, EFI_GRAPHICS_OUTPUT_BLT_PIXEL colour) {
  if (!LogoShown || !GraphicsOutput || width == 0 || height == 0) return;
  GraphicsOutput->Blt(GraphicsOutput, &colour, EfiBltVideoFill, 0, 0, x, y, width, height, 0);
}

std::optional<gfx::Bitmap> ReadScreenArea(const gfx::Rect& area) {
  if (!ScreenBounds().Contains(area)) return std::nullopt;
  std::optional<gfx::Bitmap> copy = gfx::Bitmap::Create(area.Width(), area.Height());
  if (!copy || EFI_ERROR(GraphicsOutput->Blt(GraphicsOutput, BltBuffer(*copy), EfiBltVideoToBltBuffer, area.left,
                                             area.top, 0, 0, area.Width(), area.Height(), 0))) {
    return std::nullopt;
  }
  return copy;
}

std::optional<gfx::Bitmap> ReadWholeScreen() { return ReadScreenArea(ScreenBounds()); }

std::optional<gfx::Bitmap> CaptureGraphicsScreen() {
  LocateGraphicsOutput();
  return LogoShown ? ReadWholeScreen() : std::nullopt;
}

void RestoreGraphicsScreen(std::optional<gfx::Bitmap> screen) {
  if (screen) {
    SwitchConsoleToGraphics();
    if (screen->Bounds() != ScreenBounds()) SetClosestGraphicsMode(SizeOf(*screen));
    DrawBltImage(*screen, Placement::kLeftTop, 0, 0);
    ForgetConsoleContents();
  }
  if (gST->ConOut && (!LogoShown || !GraphicsOutput)) {
    EraseLogo();
    RedrawPostScreen();
  }
}
