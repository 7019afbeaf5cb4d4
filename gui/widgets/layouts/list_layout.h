// Stacks the children from top to bottom or from left to right. Hidden and free-positioned ones take no room.
#pragma once

#include "gui/widgets/layouts/item_layout.h"

class CVerticalListLayout final : public StackParameters<CItemLayout> {
 private:
  int32_t PlaceItems(CElement* element) override;
  bool PlacesByOwnSize() const override { return false; }
};
