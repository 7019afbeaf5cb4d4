// Draws a separator line, plain or fading, in its element's foreground colour.
#pragma once

#include "gui/runtime/control.h"

enum class SeparatorStyle : int32_t {
  kEdgeHairline = 0,  // along the right or the bottom edge
  kCentreLine = 1,    // as thick as the element
  kFadeFromRight = 4,
  kFadeFromLeft = 5,
  kFadeFromCentre = 6,
};

class CSeparatorLinePainter final : public CControl {
 public:
  explicit CSeparatorLinePainter(CElement* parent) : CControl(parent) {}

  void SetStyle(SeparatorStyle style);
  bool IsVertical() const { return vertical_; }
  void SetVertical(bool vertical);

  void Paint(gfx::Canvas& canvas) override;

 private:
  SeparatorStyle style_ = SeparatorStyle::kEdgeHairline;
  bool vertical_ = false;
};
