// One fan's curve, whose three inner points the user drags in the manual profile. The points are the chart's child
// widgets, point 0 the coolest; the first and last only anchor the curve's ends. Coordinates are those of the chart's
// point area, with a point's position at the top-left corner of its image.
#pragma once

#include <array>
#include <vector>

#include "gui/runtime/layout.h"
#include "gui/widgets/widget.h"
#include "platform/protocols/fan_table.h"

class CFanCurveChart;

// Makes every child a draggable point, and keeps the dragged one within the rules of a curve.
class CFanCurvePointLayout final : public CLayout {
 public:
  explicit CFanCurvePointLayout(CFanCurveChart* chart) : chart_(chart) {}

  void LayOut(CElement*) override {}
  void OnChildAdded(CElement* element, CElement* child) override;
  void OnChildRemoved(CElement* element, CElement* child) override;

  static void MakeDraggable(CElement* point);
  void SetMovable(bool movable) { movable_ = movable; }
  const std::vector<CElement*>& Points() const { return points_; }

 private:
  static constexpr size_t kMaxPoints = 11;

  void ConstrainX();
  void ConstrainY();
  CElement* DraggedPoint() const;
  static void ShowPointTooltip(const CElement* point);
  size_t IndexOf(const CElement* point) const;
  void LowerLeftNeighbours(size_t index, int32_t y) const;
  void RaiseRightNeighbours(size_t index, int32_t y) const;

  CFanCurveChart* chart_;
  Weak<CElement> owner_;
  std::vector<CElement*> points_;
  bool movable_ = true;
};

class CFanCurveChart final : public CWidget {
 public:
  explicit CFanCurveChart(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return pointArea_; }
  void Paint(gfx::Canvas& canvas) override;
  void OnButtonUp(const PointerEvent& event) override;
  bool HandleKey(BROWSER_ACTION) override { return false; }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnNotify(WIDGET_NOTIFY code) override { GetElement()->PostNotification(code); }

  // Only the manual profile shows its inner points and lets them move.
  void SetMode(FanProfile mode);
  FanProfile GetMode() const { return mode_; }
  // The points' positions, as a curve in chart coordinates.
  FanCurve GetPoints() const;
  // The points become the saved manual curve.
  void SavePoints();
  // The points go back to the saved manual curve.
  void RestorePoints();
  // Moves each point as a drag would, so that the rules of a curve apply.
  void MovePoints(const FanCurve& points);
  // The saved record, in chart coordinates, with the fan stop and output mode last given.
  const FanSettingRecord& Record() const { return record_; }
  void SetRecord(const FanSettingRecord& record) { record_ = record; }

  void SetFanStop(bool on);
  bool FanStop() const { return fanStop_; }
  void SetOutputMode(FanOutputMode mode) { outputMode_ = mode; }
  FanOutputMode OutputMode() const { return outputMode_; }
  uint32_t FanNumber() const { return fanNumber_; }
  // Set by a release on the chart, and by the page when an option of the curve changes.
  void MarkEdited() { edited_ = true; }
  bool IsEdited() const { return edited_; }

  // The temperature of a pixel column, the column of a temperature and the duty percent of a row.
  static uint32_t TemperatureAt(int32_t x);
  static int32_t ColumnOf(uint32_t temperature);
  static uint32_t DutyPercentAt(int32_t y);

 private:
  friend class CFanCurvePointLayout;

  void PaintCurve(gfx::Canvas& canvas, const FanCurve& curve, gfx::Color color) const;

  CElement* pointArea_;
  Ref<CFanCurvePointLayout> layout_;
  gfx::Point margin_;
  FanSettingRecord record_ = {};
  FanProfile mode_ = FanProfile::kManual;
  bool fanStop_ = false;
  FanOutputMode outputMode_ = {};
  uint32_t fanNumber_ = 0;
  bool edited_ = false;
};
