#include "post/screens/progress_bar.h"

#include "post/screens/graphics.h"
#include "textui/screen/boxes.h"

EFI_STATUS LogoProgressBar::SetUp(size_t x, size_t y, size_t width, size_t height, size_t steps) {
  if (steps == 0) return EFI_INVALID_PARAMETER;
  x_ = x;
  y_ = y;
  step_ = width / steps;
  width_ = steps * step_;
  height_ = height;
  setUp_ = true;
  return EFI_SUCCESS;
}

void LogoProgressBar::DrawProgressBarStep() {
  constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kBlack{};
  constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL kSilver{192, 192, 192};
  constexpr size_t kFrame = 2;

  progress_ += step_;
  if (!mayDraw_ || progress_ > width_) return;
  FillScreenRectangle(x_, y_, width_, height_, kBlack);
  FillScreenRectangle(x_, y_, progress_, height_, kSilver);
  for (const size_t y : {y_, y_ + Remaining(height_, kFrame)}) FillScreenRectangle(x_, y, width_, kFrame, kSilver);
  for (const size_t x : {x_, x_ + Remaining(width_, kFrame)}) FillScreenRectangle(x, y_, kFrame, height_, kSilver);
}
