// The screen that the GUI is shown on.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/bitmap.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

// Pages are designed for this size, and multiply their geometry by the two scale factors.
inline constexpr int32_t kDesignWidth = 1024;
inline constexpr int32_t kDesignHeight = 768;
extern float ScreenScaleX;
extern float ScreenScaleY;

inline int32_t ScaleX(int32_t designed) { return static_cast<int32_t>(static_cast<float>(designed) * ScreenScaleX); }
inline int32_t ScaleY(int32_t designed) { return static_cast<int32_t>(static_cast<float>(designed) * ScreenScaleY); }

// Sets the first mode that is 1024 pixels wide, if there is one.
void SelectGraphicsMode1024(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics);

class CScreenOutput {
 public:
  // Takes the size of the current mode, and computes the scale factors from it.
  void Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics);
  void Detach();

  EFI_GRAPHICS_OUTPUT_PROTOCOL* Graphics() const { return graphics_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // These bracket whatever else draws on the screen, such as a boot option that returns.
  void SaveScreen();
  void RestoreScreen();
  // Puts back the mode that it was attached in, when a prompt or a boot option has set another.
  void RestoreMode();

  void BlitRects(std::span<const gfx::Rect> rects, const gfx::Bitmap& frame);
  void Clear();

 private:
  EFI_GRAPHICS_OUTPUT_PROTOCOL* graphics_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  gfx::Bitmap saved_;
};

CScreenOutput& GetScreenOutput();
