// Fills rows with its children, which the user can drag into another order; the focus order follows.
#pragma once

#include "gui/widgets/containers/container.h"
#include "gui/widgets/layouts/reorder_layout.h"

class CFlowContainer final : public CContainer {
 public:
  explicit CFlowContainer(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnButtonUp(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CFlowLayout* layout_;
};
