// Puts each child at the first spot where it overlaps none of those before it. Hidden children keep their spots.
#pragma once

#include "gui/widgets/layouts/item_layout.h"

class CTileLayout final : public GridParameters<CItemLayout> {
 public:
  void SetFillFromBottomRight(bool on) { fromBottomRight_ = on; }

 private:
  int32_t PlaceItems(CElement* element) override;
  gfx::Rect FindSpot(const CElement* element, const CElement* child, std::span<const gfx::Rect> taken) const;
  int32_t MeasureLeadingVisibleRun() const;

  bool fromBottomRight_ = false;
};
