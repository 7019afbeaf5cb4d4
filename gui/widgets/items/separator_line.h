// A horizontal line through the middle of the widget, in its text colour.
#pragma once

#include "gui/widgets/widget.h"

class CSeparatorLine final : public CWidget {
 public:
  explicit CSeparatorLine(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return line_; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CElement* line_;
};
