/*
 * Draws one of two graphs on the same panel, chosen in Paint by the mode of scale_: a running
 * history of samples, or the curve of a fan profile. Samples arrive through AppendSample and the
 * curve through SetCurveData or a property, and each change asks for a repaint. The history has no
 * room until a positive PROP_WIDTH has been applied.
 */
#include "gui/widgets/displays/line_graph.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "gui/runtime/image_store.h"

namespace {

// The picture that fills the area under the samples.
constexpr uint16_t kFillPicture = 1838;
constexpr gfx::Color kSampleLineColor = 0x77FFFFFF;

}  // namespace

void CLineGraph::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    switch (property.id) {
      // Applying a width also clears the history, as every sample becomes 0. A width of 0 or less
      // leaves it alone.
      case PROP_WIDTH:
        // One sample to each column of pixels.
        if (property.Int() > 0) samples_.assign(static_cast<size_t>(property.Int()), 0);
        break;
      case PROP_GRAPH_CURVE_DATA:
        if (const auto* record = property.As<const FanSettingRecord*>()) curveData_ = *record;
        break;
      case PROP_GRAPH_OFFSET_X: offset_.x = property.Int(); break;
      case PROP_GRAPH_OFFSET_Y: offset_.y = property.Int(); break;
      case PROP_GRAPH_SCALE: scale_ = property.As<GraphScaleRecord>(); break;
      case PROP_GRAPH_LINE_COLOR: lineColor_ = property.Color(); break;
      case PROP_TIMER_PERIOD:
        // The timer adds no sample itself; it only reports that a period has passed.
        timer_ = GetTimerManager().AddCallbackTimer(this, property.Int(), [this] { Report({EVENT_NOTICE}); });
        break;
      default: break;
    }
  }
  GetElement()->ShowImage(true);
  GetElement()->Invalidate();
}

void CLineGraph::AppendSample(uint16_t sample) {
  if (samples_.empty()) return;
  // The oldest sample drops off at the left and the new one takes the last column, so the length
  // stays the same.
  std::shift_left(samples_.begin(), samples_.end(), 1);
  samples_.back() = sample;
  GetElement()->Invalidate();
}

void CLineGraph::SetCurveData(const FanSettingRecord& record) {
  curveData_ = record;
  GetElement()->Invalidate();
}

void CLineGraph::Paint(gfx::Canvas& canvas) {
  CWidgetBase::Paint(canvas);
  if (scale_.mode == GraphScaleRecord::Mode::kSamples) return PaintSamples(canvas);
  PaintFanCurve(canvas);
}

// Without a full scale there is no height to draw to, and the panel is all that shows.
void CLineGraph::PaintSamples(gfx::Canvas& canvas) const {
  if (samples_.empty() || scale_.fullScale == 0) return;
  const CElement* element = GetElement();
  const int64_t height = element->GetHeight();
  std::vector<gfx::PointF> line;
  line.reserve(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i) {
    // A sample above the full scale is drawn at the top edge rather than outside the graph.
    const uint16_t sample = std::min(samples_[i], scale_.fullScale);
    // Y grows downwards, so 0 lies at the bottom. With height 100 and full scale 200, a sample of
    // 50 gives 100 - 100 * 50 / 200 = 75. Multiplying first keeps the fraction from being cut to
    // 0.
    line.emplace_back(static_cast<float>(i), static_cast<float>(height - height * sample / scale_.fullScale));
  }
  // Only this copy gets the two bottom corners, which close it for clipping; the line itself stays
  // open.
  std::vector<gfx::PointF> area = line;
  area.emplace_back(static_cast<float>(samples_.size() - 1), static_cast<float>(height));
  area.emplace_back(0.0F, static_cast<float>(height));

  if (const gfx::Bitmap* fill = GetImageStore().LoadById(style_.image.normal.set, kFillPicture)) {
    // The clip must end before the line is drawn, or it would cut the line's edge. Without the
    // picture, the line is drawn alone.
    canvas.Save();
    canvas.ClipPolygon(area);
    canvas.DrawBitmapRect(*fill, gfx::RectF{0, 0, static_cast<float>(element->GetWidth()), static_cast<float>(height)});
    canvas.Restore();
  }
  canvas.DrawPolyline(line, gfx::Paint{.color = kSampleLineColor});
}

// A rise from the bottom at the left offset, the five points of the fan's curve, and a level run to the right.
void CLineGraph::PaintFanCurve(gfx::Canvas& canvas) const {
  // A profile that has no curve of its own draws nothing.
  const std::optional<size_t> slot = FanCurveSlot(curveData_.profile);
  if (!slot) return;
  // A copy, so that levelling the first point for the manual profile leaves the stored record
  // unchanged.
  FanCurve curve = curveData_.curves[*slot];
  if (curveData_.profile == FanProfile::kManual) curve.duty[0] = curve.duty[1];

  const gfx::Point offset = offset_;
  std::vector<gfx::PointF> points;
  points.emplace_back(offset.x, Inner()->GetHeight() - offset.y);
  points.emplace_back(offset.x, static_cast<int64_t>(curve.duty[0]) + offset.y);
  for (size_t i = 0; i < FanCurve::kPointCount; ++i) {
    // Temperature and duty serve directly as coordinates, moved by the offset alone; the full
    // scale plays no part here.
    points.emplace_back(static_cast<int64_t>(curve.temperature[i]) + offset.x,
                        static_cast<int64_t>(curve.duty[i]) + offset.y);
  }
  points.emplace_back(GetElement()->GetWidth() - offset.x, static_cast<int64_t>(curve.duty[4]) + offset.y);
  canvas.DrawPolyline(points, gfx::Paint{.color = lineColor_});
}
