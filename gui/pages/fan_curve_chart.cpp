/*
 * Draws a fan curve and, in manual mode, lets the user drag its inner points. The points are child
 * elements of an area whose layout, CFanCurvePointLayout, listens to their X and Y changes and
 * corrects them, so that temperatures stay in order and duty does not fall towards the right. The
 * chart keeps a copy of the fan's record with the saved curves, while the element positions hold
 * the edited one; SavePoints and RestorePoints move data between the two. Curves are stored here
 * as chart coordinates, with Y growing downwards, and converted to percent for the tooltip.
 */
#include "gui/pages/fan_curve_chart.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "gfx/canvas.h"
#include "gui/binding/page_display.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/tooltips.h"
#include "gui/runtime/application.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/tooltip.h"
#include "gui/widgets/upcalls.h"
#include "platform/base/format.h"

namespace {

// Inner points closer than a point's width to a neighbour are put this far from it.
constexpr uint32_t kPointSpacing = 5;
constexpr gfx::Color kCurveColor = 0xFFF2B700;
constexpr gfx::Color kSavedCurveColor = 0xFFCCCCCC;
constexpr gfx::Color kEditedCurveColor = 0xFFFF0000;
constexpr float kCurveWidth = 2.0f;

CWidget* WidgetOf(const CElement* element) { return element ? static_cast<CWidget*>(element->GetOwner()) : nullptr; }

// Negative values are caught first, because converting one to an unsigned integer is undefined.
uint32_t Truncate(float value) { return value <= 0.0f ? 0 : static_cast<uint32_t>(value); }

}  // namespace

uint32_t CFanCurveChart::TemperatureAt(int32_t x) {
  // Adding 0.5 before the cut rounds to the nearest whole number. On a chart 400 wide, column 101
  // gives 25.25 and becomes 25; column 103 gives 25.75 and becomes 26.
  return Truncate(static_cast<float>(x) * 100.0f / static_cast<float>(kFanChartWidth) + 0.5f);
}

// The reverse of TemperatureAt, apart from rounding: on a width of 400, temperature 25 gives
// column 100.
int32_t CFanCurveChart::ColumnOf(uint32_t temperature) {
  return static_cast<int32_t>(
      Truncate(static_cast<float>(temperature) * static_cast<float>(kFanChartWidth) / 100.0f + 0.5f));
}

uint32_t CFanCurveChart::DutyPercentAt(int32_t y) {
  // Y counts from the top, so it is subtracted from the height: on a chart 200 high, row 50 means
  // 75 percent.
  const auto height = static_cast<float>(kFanChartHeight);
  return Truncate((height - static_cast<float>(y)) * 100.0f / height + 0.5f);
}

// ---- The points

void CFanCurvePointLayout::OnChildAdded(CElement* element, CElement* child) {
  child->SetLayoutManaged(true);
  // The listeners get no element, so the area is kept here for DraggedPoint to find the point that
  // moved.
  owner_ = element;
  child->AddListener(this, ELEMENT_CHANGE_X, [this] { ConstrainX(); });
  child->AddListener(this, ELEMENT_CHANGE_Y, [this] { ConstrainY(); });
  // This list keeps the order of creation, which is the order along the curve. The area's own
  // child order changes when a point comes to the front, so it cannot serve as an index.
  if (points_.size() < kMaxPoints) points_.push_back(child);
  child->SetVisible(false);
}

// A child is added while its widget is still being made, so it becomes draggable when the chart shows it.
void CFanCurvePointLayout::MakeDraggable(CElement* point) {
  point->SetPointerTarget(true);
  if (CWidget* widget = WidgetOf(point)) {
    widget->SetDragMode(DragMode::kMove);
    widget->GetElement()->SetPointerTarget(true);
    widget->DragTracker().SetAxis(DragAxis::kBoth);
  }
}

// The points leave only together with the chart, so the list keeps them.
void CFanCurvePointLayout::OnChildRemoved(CElement*, CElement* child) {
  child->SetPointerTarget(false);
  child->SetLayoutManaged(false);
  if (CWidget* widget = WidgetOf(child)) widget->SetDragMode(DragMode::kNone);
}

// A point that starts a drag comes to the front, so the last child is the one being dragged.
CElement* CFanCurvePointLayout::DraggedPoint() const {
  // Outside manual mode this gives null, which switches off both constraints and leaves positions
  // set by code uncorrected.
  if (!movable_ || !owner_) return nullptr;
  CElement* last = nullptr;
  for (CElement* child : owner_->Children()) last = child;
  return last;
}

size_t CFanCurvePointLayout::IndexOf(const CElement* point) const {
  // A point that is not in the list gives `points_.size()`, which callers must test before
  // indexing.
  return static_cast<size_t>(std::ranges::find(points_, point) - points_.begin());
}

// While the pointer drags a point, a bubble under the pointer tells where the point stands.
void CFanCurvePointLayout::ShowPointTooltip(const CElement* point) {
  constexpr gfx::Point kRoom = {115, 57};
  constexpr int32_t kBelowPointer = 32;
  constexpr int32_t kNarrowest = 140;
  CWidget* widget = WidgetOf(point);
  // Position changes made by code also end up here; without a running drag they show no bubble.
  if (!widget || !widget->DragTracker().IsTracking()) return;
  const gfx::Point pointer = GetApplication().GetPointerPosition();
  const CScreenOutput& screen = GetScreenOutput();
  // Near the screen's right and bottom edges the bubble would cover the point; the one shown before goes.
  if (pointer.x + kRoom.x >= screen.Width() || pointer.y + kRoom.y >= screen.Height()) return HideTooltip();
  const std::u16string text =
      Format(LoadDriverString(STR_FAN_POINT_TOOLTIP).c_str(), CFanCurveChart::TemperatureAt(point->GetX()),
             CFanCurveChart::DutyPercentAt(point->GetY()));
  // Each of the two lines stays whole in every language.
  const int32_t width = std::max(kNarrowest, GetRootControl().GetTooltip()->WidthFor(text));
  ShowTooltipText(text, width, {pointer.x, pointer.y + kBelowPointer});
}

void CFanCurvePointLayout::ConstrainX() {
  CElement* point = DraggedPoint();
  if (!point) return;
  const size_t index = IndexOf(point);
  // The rules below name neighbours by number, so they need the full set of points. Points 1 to 3
  // can be corrected; 0 and 4 are the ends that hold them.
  if (index < points_.size() && point->IsVisible() && points_.size() == FanCurve::kPointCount) {
    const auto x = [this](size_t k) { return points_[k]->GetX(); };
    const auto right = [this](size_t k) { return points_[k]->GetX() + points_[k]->GetWidth(); };
    const auto t = CFanCurveChart::TemperatureAt;
    std::optional<uint32_t> target;
    switch (index) {
      case 1:
        // Point 1 may not pass the left end. When its right edge reaches point 2 at temperature
        // 40, it is put at 35. The std::min keeps the unsigned subtraction from wrapping: with
        // point 2 at 3, the target is 0.
        if (x(1) < x(0))
          target = t(x(0));
        else if (t(right(1)) >= t(x(2)))
          target = t(x(2)) - std::min(t(x(2)), kPointSpacing);
        break;
      case 2:
        // Both neighbours can be moved, so the spacing applies on either side: with point 1 at 30,
        // point 2 is pushed no further left than 35.
        if (t(x(2)) <= t(right(1)))
          target = t(x(1)) + kPointSpacing;
        else if (t(right(2)) >= t(x(3)))
          target = t(x(3)) - std::min(t(x(3)), kPointSpacing);
        break;
      case 3:
        // Mirrors point 1: spacing is kept to point 2, while the right end may be reached but not
        // passed.
        if (t(x(3)) <= t(right(2)))
          target = t(x(2)) + kPointSpacing;
        else if (x(3) > x(4))
          target = t(x(4));
        break;
      default: break;
    }
    // SetX raises the very change this method listens for, so a point that already stands in the
    // right column is left alone.
    if (target && CFanCurveChart::ColumnOf(*target) != point->GetX()) point->SetX(CFanCurveChart::ColumnOf(*target));
  }
  chart_->GetElement()->Invalidate();
  ShowPointTooltip(point);
}

void CFanCurvePointLayout::ConstrainY() {
  CElement* point = DraggedPoint();
  if (!point) return;
  const CElement* area = owner_;
  // The point's own height is taken off, so that its lower edge stays inside the area.
  const int32_t bottom = area->GetY() + area->GetHeight() - point->GetHeight();
  if (point->GetY() > bottom)
    point->SetY(bottom);
  else if (point->GetY() < area->GetY())
    point->SetY(area->GetY());

  const size_t index = IndexOf(point);
  if (index < points_.size()) {
    const size_t last = points_.size() - 1;
    // Duty must not fall from left to right. Instead of stopping the dragged point at its
    // neighbours, the code moves them along; the point itself is stopped just by the hidden ends.
    // With the first one hidden at Y 180, a drag to 190 is set back to 180.
    if (index >= 1) {
      int32_t y = point->GetY();
      // No point sits below the minimum duty of the first one, nor above the full duty of the last.
      if (!points_[0]->IsVisible() && points_[0]->GetY() < y) {
        y = points_[0]->GetY();
        point->SetY(y);
      }
      LowerLeftNeighbours(index, y);
    }
    if (index + 1 < points_.size()) {
      // Read again, because the block above may have changed it.
      int32_t y = point->GetY();
      if (!points_[last]->IsVisible() && y < points_[last]->GetY()) {
        y = points_[last]->GetY();
        point->SetY(y);
      }
      RaiseRightNeighbours(index + 1, y);
    }
  }
  chart_->GetElement()->Invalidate();
  ShowPointTooltip(point);
}

// Points on the left with more duty than the dragged one come down to its level.
void CFanCurvePointLayout::LowerLeftNeighbours(size_t index, int32_t y) const {
  // Counts down from index - 1 to 0 without the unsigned index wrapping. With Y values 150 and 120
  // on the left and the dragged point at 130, the 120 becomes 130 and the walk stops at 150:
  // points further left are already as low or lower.
  for (size_t j = index; j-- > 0;) {
    if (!points_[j]->IsVisible() || points_[j]->GetY() >= y) return;
    points_[j]->SetY(y);
  }
}

// Points on the right with less duty than the dragged one come up to its level.
void CFanCurvePointLayout::RaiseRightNeighbours(size_t index, int32_t y) const {
  // The caller passes the first neighbour, not the dragged point. With 100 and 60 on the right and
  // the dragged point at 80, the 100 becomes 80 and the walk stops at 60.
  for (size_t j = index; j < points_.size(); ++j) {
    if (!points_[j]->IsVisible() || points_[j]->GetY() <= y) return;
    points_[j]->SetY(y);
  }
}

// ---- The chart

CFanCurveChart::CFanCurveChart(CElement* parent) : CWidget(parent), pointArea_(CElement::Create(Inner())) {
  // The layout keeps a pointer back to the chart, to repaint it whenever a dragged point moves.
  layout_ = MakeRef<CFanCurvePointLayout>(this);
  pointArea_->SetLayout(layout_);
}

void CFanCurveChart::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    switch (property.id) {
      case PROP_FAN_RECORD:
        // The record is copied, so edits stay inside the chart. Fan stop and output mode are also
        // held apart from it, and SavePoints writes them back into the copy.
        if (const auto* record = property.As<const FanSettingRecord*>()) {
          record_ = *record;
          fanStop_ = record->fanStopOn != 0;
          outputMode_ = record->outputMode;
          fanNumber_ = record->fanNumber;
        }
        break;
      case PROP_CHART_MARGIN_X: margin_.x = property.As<int32_t>(); break;
      case PROP_CHART_MARGIN_Y: margin_.y = property.As<int32_t>(); break;
      default: break;
    }
  }
}

void CFanCurveChart::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // The area must follow the content's size, because ConstrainY takes its limits from the area.
  pointArea_->SetWidth(Inner()->GetWidth());
}

void CFanCurveChart::OnHeightChanged() {
  CWidget::OnHeightChanged();
  pointArea_->SetHeight(Inner()->GetHeight());
}

void CFanCurveChart::SetMode(FanProfile mode) {
  mode_ = mode;
  const bool manual = mode == FanProfile::kManual;
  const std::vector<CElement*>& points = layout_->Points();
  for (size_t i = 0; i < points.size(); ++i) {
    CFanCurvePointLayout::MakeDraggable(points[i]);
    // The first and last points stay hidden even in manual mode; they are the fixed ends of the
    // curve. Writing i + 1 < size avoids the wrap that size - 1 would have on an empty list.
    points[i]->SetVisible(manual && i >= 1 && i + 1 < points.size());
  }
  layout_->SetMovable(manual);
  GetElement()->Invalidate();
}

// Returns element positions, not degrees and percent: `temperature` holds X and `duty` holds Y,
// each at least 0. Entries without a point remain 0.
FanCurve CFanCurveChart::GetPoints() const {
  FanCurve curve = {};
  const std::vector<CElement*>& points = layout_->Points();
  for (size_t i = 0; i < std::min(points.size(), FanCurve::kPointCount); ++i) {
    curve.temperature[i] = static_cast<uint32_t>(std::max(0, points[i]->GetX()));
    curve.duty[i] = static_cast<uint32_t>(std::max(0, points[i]->GetY()));
  }
  return curve;
}

void CFanCurveChart::SavePoints() {
  // This fills the manual slot of the chart's own record, whatever mode is shown; the edit mark is
  // cleared in manual mode alone.
  record_.curves[*FanCurveSlot(FanProfile::kManual)] = GetPoints();
  record_.fanStopOn = fanStop_ ? 1 : 0;
  record_.outputMode = outputMode_;
  if (mode_ == FanProfile::kManual) edited_ = false;
  GetElement()->Invalidate();
}

void CFanCurveChart::RestorePoints() {
  if (mode_ != FanProfile::kManual) return;
  MovePoints(record_.curves[*FanCurveSlot(FanProfile::kManual)]);
  // Fan stop must come from the record before SavePoints runs, or the unsaved state would be
  // written over the saved one.
  fanStop_ = record_.fanStopOn != 0;
  SavePoints();
  edited_ = false;
  GetElement()->Invalidate();
}

// Takes a curve in the same coordinates that GetPoints returns. Each SetX and SetY wakes the
// layout's listeners, which act if the points are movable.
void CFanCurveChart::MovePoints(const FanCurve& curve) {
  const std::vector<CElement*>& points = layout_->Points();
  for (size_t i = 0; i < std::min(points.size(), FanCurve::kPointCount); ++i) {
    points[i]->SetX(static_cast<int32_t>(curve.temperature[i]));
    points[i]->SetY(static_cast<int32_t>(curve.duty[i]));
  }
  GetElement()->Invalidate();
}

void CFanCurveChart::SetFanStop(bool on) {
  fanStop_ = on;
  GetElement()->Invalidate();
}

// A release on a point ends its drag and climbs to here.
void CFanCurveChart::OnButtonUp(const PointerEvent&) {
  GetElement()->Invalidate();
  HideTooltip();
  // Set on every release, whether or not a point changed its place; the report follows so that the
  // owner can react.
  edited_ = true;
  if (HasContext()) Report({EVENT_ACTIVATE});
}

void CFanCurveChart::PaintCurve(gfx::Canvas& canvas, const FanCurve& curve, gfx::Color color) const {
  // The curve is drawn in the content's coordinates, where the points are; the margins put it through their middles.
  const CElement* content = Inner();
  const gfx::Point origin = {content->GetX() + margin_.x, content->GetY() + margin_.y};
  const auto at = [origin](uint32_t x, uint32_t y) {
    return gfx::PointF(static_cast<float>(origin.x + static_cast<int64_t>(x)),
                       static_cast<float>(origin.y + static_cast<int64_t>(y)));
  };
  const auto bottom = static_cast<float>(content->GetY() + content->GetHeight() - margin_.y);
  const auto left = static_cast<float>(origin.x);
  std::vector<gfx::PointF> line;
  line.emplace_back(left, bottom);
  // Both branches start in the bottom left corner. With the first inner point at (80, 120) and the
  // bottom at 200, fan stop draws (0, 200), (80, 200), (80, 120); without it the line runs (0,
  // 200), (0, 120), (80, 120).
  if (mode_ == FanProfile::kManual) {
    // With the fan stop the curve drops to the bottom under the first inner point; the anchor is not drawn.
    line.push_back(fanStop_ ? gfx::PointF(at(curve.temperature[1], 0).x, bottom)
                            : gfx::PointF(left, at(0, curve.duty[1]).y));
    line.push_back(at(curve.temperature[1], curve.duty[1]));
    for (size_t i = 1; i < FanCurve::kPointCount; ++i) line.push_back(at(curve.temperature[i], curve.duty[i]));
  } else {
    // The other modes draw every point, the first included, starting from its duty at the left
    // edge.
    line.emplace_back(left, at(0, curve.duty[0]).y);
    for (size_t i = 0; i < FanCurve::kPointCount; ++i) line.push_back(at(curve.temperature[i], curve.duty[i]));
  }
  // After the last point the line runs level to the right margin at that point's duty.
  line.emplace_back(static_cast<float>(content->GetX() + GetElement()->GetWidth() - margin_.x), at(0, curve.duty[4]).y);
  canvas.DrawPolyline(line, gfx::Paint{.color = color, .strokeWidth = kCurveWidth});
}

void CFanCurveChart::Paint(gfx::Canvas& canvas) {
  CWidgetBase::Paint(canvas);
  // PaintCurve and GetPoints rely on a full set of points, so nothing is drawn until all of them
  // exist.
  if (layout_->Points().size() < FanCurve::kPointCount) return;
  const std::optional<size_t> slot = FanCurveSlot(mode_);
  // A mode without a stored curve leaves the chart empty.
  if (!slot) return;
  if (mode_ != FanProfile::kManual) return PaintCurve(canvas, record_.curves[*slot], kCurveColor);
  // The saved curve is drawn first, so the edited one covers it wherever the two agree.
  PaintCurve(canvas, record_.curves[*slot], kSavedCurveColor);
  PaintCurve(canvas, GetPoints(), kEditedCurveColor);
}

CWidget* CreateFanCurveChart(CElement* parent) { return CreateControl<CFanCurveChart>(parent); }
