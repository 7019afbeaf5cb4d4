// The progress bar of the logo screen.
#pragma once

#include "platform/uefi/types.h"

class LogoProgressBar {
 public:
  // Keeps the progress so far. Nothing is drawn until the logo is, and a bar set up later draws at once.
  EFI_STATUS SetUp(size_t x, size_t y, size_t width, size_t height, size_t steps);
  bool IsSetUp() const { return setUp_; }
  void AllowDrawing() { mayDraw_ = true; }

  void DrawProgressBarStep();

 private:
  size_t x_ = 0;
  size_t y_ = 0;
  size_t width_ = 0;
  size_t height_ = 0;
  size_t step_ = 0;
  size_t progress_ = 0;
  bool mayDraw_ = false;
  bool setUp_ = false;
};

inline LogoProgressBar PostProgressBar;
