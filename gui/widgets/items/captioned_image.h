// A picture with the item's text on it, centred unless a position is given.
#pragma once

#include "gui/widgets/items/image_item.h"

class CCaptionedImage final : public CImageItem {
 public:
  explicit CCaptionedImage(CElement* parent);

  CTextLabel* GetLabel() const { return label_; }

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  void SetState(WidgetState state) override;

 private:
  static constexpr gfx::Point kCentred = {-1, -1};

  CTextLabel* label_;
  gfx::Point labelPosition_ = kCentred;
};
