// Stacks a tree node's title and its visible rows, indented.
#pragma once

#include "gui/widgets/layouts/item_layout.h"

class CTreeLayout final : public GridParameters<CItemLayout> {
 public:
  static constexpr int32_t kIndent = 20;

  // A closed node shows only its title, whatever its rows were told since.
  void SetOpen(bool open) { open_ = open; }

 private:
  int32_t PlaceItems(CElement* element) override;
  bool PlacesByOwnSize() const override { return false; }

  bool open_ = false;
};
