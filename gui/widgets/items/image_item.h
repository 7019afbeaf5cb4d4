// A picture, with a second one laid over it while the pointer is there.
#pragma once

#include "gui/widgets/label_widget.h"

class CImageItem : public CLabelWidget {
 public:
  explicit CImageItem(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return base_; }
  void UpdateVisualState() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 protected:
  CElement* base_;
  CElement* overlay_;
};
