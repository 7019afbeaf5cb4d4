// A round dial from 0 to 900 with a numbered scale, a needle and the value as text.
#pragma once

#include "gui/runtime/text_label.h"
#include "gui/widgets/widget.h"

class CDialGauge final : public CWidget {
 public:
  explicit CDialGauge(CElement* parent);

  CTextLabel* GetLabel() const { return label_; }
  int32_t GetNeedleAngle() const { return needle_->GetRotation(); }

  void ApplyProperties(PropertyList properties) override;
  void SetItemData(WidgetContent content) override;
  void SetValue(WidgetValue value) override;
  CElement* GetContentElement() const override { return GetElement(); }
  void Paint(gfx::Canvas& canvas) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  // The face is shown on the widget's own element.
  enum Picture : uint8_t { kFace, kNeedle, kNeedleOverlay };

  CElement* PictureElement(Picture picture) const;
  void PaintTick(gfx::Canvas& canvas, float angle, bool major, double number) const;

  CElement* needle_;
  CElement* needleOverlay_;
  CTextLabel* label_;
  ImageRef pictures_[3];
  // Degrees clockwise from the right.
  int32_t startAngle_ = 0;
  int32_t endAngle_ = 0;
  NumberDisplay display_ = NumberDisplay::kSigned;
};
