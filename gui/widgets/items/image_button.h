// A clickable picture that can be on or off. Its four picture ids mean: normal, off; focused, off under the pointer or
// with the focus; hover, on; hover-focused, on under the pointer.
#pragma once

#include "gui/widgets/items/image_item.h"

class CImageButton final : public CImageItem {
 public:
  using CImageItem::CImageItem;

  bool IsOn() const { return on_; }
  void SetOn(bool on);

  void Activate() override;
  void UpdateVisualState() override;
  bool HandleKey(BROWSER_ACTION action) override { return HandleButtonKey(action); }
  void OnClick(const PointerEvent& event) override;

 private:
  void ShowPictureOf(Look look, CElement* element) const;

  bool on_ = false;
};
