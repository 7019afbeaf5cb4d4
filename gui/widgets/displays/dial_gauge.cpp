/*
 * Draws a round scale and points a needle at the value, which also appears as text.
 * ApplyProperties reads the start and end angles that both SetValue and Paint work from. The
 * needle's rotation is computed in SetValue alone, so the angles have to be known before a value
 * is set. The scale is painted by turning the canvas under a tick that is drawn in one fixed
 * place.
 */
#include "gui/widgets/displays/dial_gauge.h"

#include <algorithm>
#include <string>

#include "gfx/canvas.h"
#include "gui/widgets/label_widget.h"

namespace {

// The scale always runs over these values.
constexpr double kScaleMaximum = 900;
// A multiple of the minor step, so each major tick falls on a minor one. Both are whole numbers,
// which keeps the float comparison in Paint exact.
constexpr float kMajorStep = 30;
constexpr float kMinorStep = 6;
// The ticks begin this share of the height in from the top.
constexpr float kDialRatio = 0.8F;
constexpr int32_t kNeedlePivot = 100;
constexpr float kLabelPlace = 0.57F;
constexpr int32_t kLabelFontSize = 18;

struct TickStyle {
  float width;
  float length;
  gfx::Color color;
};
constexpr TickStyle kMajorTick = {3, 8, 0xFFD06515};
constexpr TickStyle kMinorTick = {2, 5, 0xFF404040};
constexpr int32_t kNumberSize = 10;
constexpr gfx::Color kNumberColor = 0xFF404040;

}  // namespace

CDialGauge::CDialGauge(CElement* parent) : CWidget(parent) {
  needle_ = CElement::Create(GetElement());
  needleOverlay_ = CElement::Create(GetElement());
  label_ = CreateLabel(GetElement(), WidgetStyle::kDefaultText, VerticalTextAlign::kTop, kLabelFontSize);
  label_->SetFontSize(kLabelFontSize);
  label_->GetElement()->SetAutoSize(true);
  label_->SetText(u"0");
  label_->GetElement()->SetHorizontalAlign(Alignment::kCenter);
}

CElement* CDialGauge::PictureElement(Picture picture) const {
  switch (picture) {
    case kNeedle: return needle_;
    case kNeedleOverlay: return needleOverlay_;
    default: return GetElement();
  }
}

void CDialGauge::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  // The rows stand in the order of the Picture values, because the index is cast to Picture below.
  static constexpr ImageProperties kPictureIds[] = {
      {PROP_GAUGE_FACE_FILE, PROP_GAUGE_FACE_SET, PROP_GAUGE_FACE_ID},
      {PROP_GAUGE_NEEDLE_FILE, PROP_GAUGE_NEEDLE_SET, PROP_GAUGE_NEEDLE_ID},
      {PROP_GAUGE_NEEDLE_OVERLAY_FILE, PROP_GAUGE_NEEDLE_OVERLAY_SET, PROP_GAUGE_NEEDLE_OVERLAY_ID},
  };
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_GAUGE_START_ANGLE) startAngle_ = property.Int();
    if (property.id == PROP_GAUGE_END_ANGLE) endAngle_ = property.Int();
    for (size_t i = 0; i < std::size(kPictureIds); ++i) pictures_[i].Read(property, kPictureIds[i]);
  }
  // Shown only after the whole list is read, since the file, set and id of a picture are separate
  // properties.
  for (size_t i = 0; i < std::size(kPictureIds); ++i) pictures_[i].ShowOn(PictureElement(static_cast<Picture>(i)));
  GetElement()->Invalidate();
}

void CDialGauge::SetItemData(WidgetContent content) {
  CWidget::SetItemData(std::move(content));
  const auto* range = std::get_if<NumericRangeContent>(&content_);
  // For an unsigned kind the display setting is left as it was.
  if (range && IsSignedKind(valueKind_)) display_ = range->display;
}

void CDialGauge::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  // A value of another type counts as 0.
  const uint64_t* bits = std::get_if<uint64_t>(&value_);
  const uint64_t number = bits ? ReadNumber(*bits, valueKind_) : 0;
  // The whole value, at every width; the needle stops at the ends of the scale.
  const double shown =
      IsSignedKind(valueKind_) ? static_cast<double>(static_cast<int64_t>(number)) : static_cast<double>(number);
  // A negative value rests at the start and one above 900 at the end, though the text still gives
  // the number itself. With angles 135 and 405, a value of 450 is a share of 0.5 and turns the
  // needle by 135 + 225 = 360. The 90 in that sum is the quarter turn that Paint also adds, so
  // needle and scale agree.
  const double share = std::clamp(shown, 0.0, kScaleMaximum) / kScaleMaximum;
  const int32_t angle = static_cast<int32_t>(static_cast<float>(
      (endAngle_ - startAngle_) * share + static_cast<double>(static_cast<float>(startAngle_) + 90.0F)));
  needle_->SetRotation(angle);
  needleOverlay_->SetRotation(angle);
  // A kind that is not a number is written as an unsigned 64-bit one.
  const WIDGET_VALUE_KIND kind = IsNumberKind(valueKind_) ? valueKind_ : VALUE_UINT64;
  label_->SetText(NumberToText(number, kind, display_));
}

// Draws at the top centre in every case; Paint has already turned the canvas to the tick's angle.
void CDialGauge::PaintTick(gfx::Canvas& canvas, float angle, bool major, double number) const {
  const CElement* element = GetElement();
  const float centreX = static_cast<float>(element->GetWidth() / 2);
  // Works out to a tenth of the height: about 20 for a height of 200.
  const float top = static_cast<float>(element->GetHeight()) * (1 - kDialRatio) * 0.5F;
  const TickStyle& style = major ? kMajorTick : kMinorTick;
  const gfx::Paint stroke{.color = style.color, .antiAlias = true, .strokeWidth = style.width};
  canvas.DrawLine({centreX, top}, {centreX, top + style.length}, stroke);
  if (!major) return;
  // The first tick carries no number; nor does the last of a full circle, which falls on the first.
  const bool closesCircle = angle == static_cast<float>(endAngle_) && endAngle_ - startAngle_ == 360;
  const auto whole = static_cast<uint64_t>(number);
  if (closesCircle || whole == 0) return;
  const std::string digits = std::to_string(whole);
  const gfx::Paint text{.color = kNumberColor, .antiAlias = true, .textSize = kNumberSize};
  const uint32_t width = static_cast<uint32_t>(element->GetWidth());
  // Each digit is taken as half the text size wide. "900" counts as 15, so in a width of 200 it
  // starts at 92.
  const uint32_t spread = static_cast<uint32_t>(kNumberSize) * static_cast<uint32_t>(digits.size()) / 2;
  canvas.DrawText(digits, {static_cast<float>((width - spread) / 2), top + kMajorTick.length + 20}, text);
}

// The scale: a tick every 6 degrees from the start angle to the end angle, every fifth numbered.
void CDialGauge::Paint(gfx::Canvas& canvas) {
  // Equal angles would also make the division below one by zero.
  if (endAngle_ <= startAngle_) return;
  const CElement* element = GetElement();
  const gfx::PointF centre{element->GetWidth() / 2, element->GetHeight() / 2};
  // The value between two numbered ticks: over 270 degrees it is 900 * 30 / 270 = 100, which
  // numbers them 100 to 900.
  const double numberStep = kScaleMaximum * kMajorStep / (endAngle_ - startAngle_);
  canvas.Save();
  canvas.Rotate(90.0F + static_cast<float>(startAngle_), centre);
  double number = 0;
  for (float angle = static_cast<float>(startAngle_); angle <= static_cast<float>(endAngle_); angle += kMinorStep) {
    const float travelled = angle - static_cast<float>(startAngle_);
    // True at whole multiples of 30: 60 gives 2 * 30 = 60, while 66 also gives 60 and is minor.
    const bool major = static_cast<float>(static_cast<int32_t>(travelled / kMajorStep)) * kMajorStep == travelled;
    PaintTick(canvas, angle, major, number);
    // Raised after the tick is painted, so the first one stands for 0.
    if (major) number += numberStep;
    canvas.Rotate(kMinorStep, centre);
  }
  canvas.Restore();
}

void CDialGauge::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  const int32_t width = Inner()->GetWidth();
  // Both needle pictures get the same size and pivot, as they must turn as one.
  for (CElement* needle : {needle_, needleOverlay_}) {
    needle->SetWidth(width);
    needle->SetRotationPivotX(kNeedlePivot);
  }
  label_->GetElement()->SetX(static_cast<int32_t>(static_cast<float>(width) * kLabelPlace));
}

void CDialGauge::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  const int32_t height = Inner()->GetHeight();
  for (CElement* needle : {needle_, needleOverlay_}) {
    needle->SetHeight(height);
    needle->SetRotationPivotY(kNeedlePivot);
  }
  label_->GetElement()->SetY(static_cast<int32_t>(static_cast<float>(height) * kLabelPlace));
}
