// Places its children as tiles, and shows a band behind them while one has the focus or the pointer. It reports
// EVENT_TILE_FOCUS.
#pragma once

#include "gui/widgets/containers/container.h"
#include "gui/widgets/layouts/tile_layout.h"

class CTileContainer final : public CContainer {
 public:
  explicit CTileContainer(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION) override { return false; }
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  bool CyclesWith(BROWSER_ACTION action) const;
  void FitToTiles();
  void UpdateDecoration();

  CElement* decoration_;
  CTileLayout* layout_;
  TILE_MODE mode_ = TILE_PLAIN;
  bool fitsTiles_ = false;
  bool holdsFocus_ = false;
  bool holdsPointer_ = false;
};
