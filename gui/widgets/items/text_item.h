// Shows its value as a text.
#pragma once

#include "gui/widgets/label_widget.h"

class CTextItem : public CLabelWidget {
 public:
  explicit CTextItem(CElement* parent);

  CTextLabel* GetLabel() const { return label_; }

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return label_->GetElement(); }
  void UpdateVisualState() override;
  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void FitToText();

  CTextLabel* label_ = nullptr;
  int32_t minimumHeight_ = 0;
};
