// A bar whose length is its value's share of the full scale.
#pragma once

#include "gui/widgets/widget.h"

class CValueBar final : public CWidget {
 public:
  explicit CValueBar(CElement* parent);

  CElement* GetBarElement() const { return bar_; }
  // For the values that follow. 0 stands for 100.
  void SetFullScale(uint32_t fullScale) { fullScale_ = fullScale; }

  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  void SetState(WidgetState state) override;
  CElement* GetContentElement() const override { return GetElement(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  CElement* bar_;
  uint32_t fullScale_ = 0;
};
