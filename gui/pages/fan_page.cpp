/*
 * Builds and runs the page on which the user picks a profile for each fan and drags its manual
 * curve. Working records hold curves in degrees and duty steps. They are scaled to pixels for the
 * charts, and the points are converted back when settings are stored. The handlers act on the
 * chart that State.shown names and do nothing while it is empty. Giving a profile button the focus
 * runs its handler, so code here moves the focus to make a profile take effect, and State.shown
 * must be set before it does. Opening resets State, loads the records, builds the tree and shows
 * it before any widget is adjusted.
 */
#include "gui/pages/fan_page.h"

#include <algorithm>
#include <array>
#include <optional>

#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/board/fan_data.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/fan_curve_chart.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/widgets/items/image_button.h"
#include "platform/base/protocol.h"
#include "platform/protocols/fan_registers.h"

// Built anew each time the page opens. Handlers look items up here by id when they run instead of
// keeping pointers to widgets.
ItemTree FanControlPage;

namespace {

// Ids from 100 on are a base plus an index, so the chart of fan 2 is 112. The bases leave room for
// ten fans before buttons run into charts. Point ids repeat under every chart, so a point has to
// be searched for from its own chart item, not from the page.
enum FAN_PAGE_ITEM : ItemId {
  FAN_ROOT = 1,
  FAN_GRID,
  FAN_GRID_DIMMED,
  FAN_LEFT_COLUMN,
  FAN_LIST,
  FAN_SWITCH_PANEL,
  FAN_OUTPUT_SWITCH,
  FAN_CHART_AREA,
  FAN_LOWER_PANEL,
  FAN_PROFILE_PANEL,
  FAN_STANDARD,
  FAN_SILENT,
  FAN_TURBO,
  FAN_FULL_SPEED,
  FAN_MANUAL,
  FAN_STOP,
  FAN_STOP_LABEL,
  FAN_BUTTON_ROW,
  FAN_UNDO,
  FAN_APPLY,
  FAN_FIRST_BUTTON = 100,  // one for each fan
  FAN_FIRST_CHART = 110,   // one for each fan
  FAN_FIRST_POINT = 120,   // under each chart, from the coolest point
};

// Used for both the horizontal and the vertical margin of a chart.
constexpr int32_t kChartMargin = 10;
// The left column reaches to the divider, so that the fans' names fit in every language.
constexpr int32_t kColumnWidth = 150;
constexpr int32_t kPointSize = 21;

// One row per fan, in the order of FanWorkingRecords, since the same index picks the label, the
// record, the button and the chart.
struct FanRow {
  EFI_STRING_ID label;
};
// A larger FanCount would still compile and leave the added rows with a zero label, so each new
// fan needs a row here.
constexpr FanRow FanTable[FanCount] = {{STR_DASH_CPU_FAN}, {STR_DASH_CHASSIS_FAN_1}, {STR_DASH_CHASSIS_FAN_2}};

// The button of each profile, by the profile's number.
constexpr ItemId kFanModeButtons[] = {FAN_STANDARD, FAN_SILENT, FAN_TURBO, FAN_MANUAL, FAN_FULL_SPEED};
// This checks only the length; the order has to be kept by hand. It differs from the order on the
// page, where Full Speed stands before Manual.
static_assert(std::size(kFanModeButtons) == static_cast<size_t>(FanProfile::kFullSpeed) + 1);

// Lasts for one visit to the page; opening the page resets it.
struct FanPageState {
  std::optional<size_t> shown;  // the fan whose chart is shown
  // Follows the shown chart's own flag: it is reloaded from the chart when a profile is selected
  // and copied to the chart when the button is pressed.
  bool fanStopOn = false;       // what the fan-off button shows
  // What the charts were built from, in their pixels. The charts keep copies of their own.
  std::array<FanSettingRecord, FanCount> chartRecords{};
  // Where Exit and cancel lead. Both are taken before this page is shown.
  ItemNode* returnPage = nullptr;
  ItemDescriptor* returnFocus = nullptr;
};
// The chart items hold pointers into chartRecords, so this must live as long as the tree does.
FanPageState State;

// Returns a reference into the record passed, so writes change that record. The slot is used
// unchecked: the manual profile must have one.
FanCurve& ManualCurve(FanSettingRecord& record) { return record.curves[*FanCurveSlot(FanProfile::kManual)]; }

// Gives null both for an id that is not in the tree and for an item without a widget, so callers
// need a single test.
CWidget* WidgetOf(ItemId id) {
  const ItemNode* item = FanControlPage.Find(id);
  return item ? item->widget : nullptr;
}

// The cast is unchecked and relies on the ids from FAN_FIRST_CHART on going only to chart items;
// the index must be below FanCount.
CFanCurveChart* ChartOf(size_t fan) {
  return static_cast<CFanCurveChart*>(WidgetOf(FAN_FIRST_CHART + static_cast<ItemId>(fan)));
}

// The chart of the fan shown, which the controls act on.
CFanCurveChart* ShownChart() { return State.shown ? ChartOf(*State.shown) : nullptr; }

// The parent is redrawn as well, because what lies behind a widget that was just hidden has to be
// painted again. Null is accepted.
void Invalidate(CWidget* widget) {
  if (!widget) return;
  widget->GetElement()->Invalidate();
  if (CElement* parent = widget->GetElement()->GetParent()) parent->Invalidate();
}

// The item takes the state even if it has no widget. Only kNormal leaves the widget open to the
// pointer; hidden and disabled both close it.
void SetItemState(ItemId id, WidgetState state) {
  ItemNode* item = FanControlPage.Find(id);
  if (!item) return;
  item->descriptor.state = state;
  if (!item->widget) return;
  item->widget->SetState(state);
  item->widget->GetElement()->SetPointerTarget(state == WidgetState::kNormal);
  item->widget->UpdateVisualState();
  Invalidate(item->widget);
}

// Changes the element alone. The item's stored state stays as it was, so a caller that wants the
// change to outlast a refresh writes that state itself.
void SetVisible(ItemId id, bool visible) {
  if (CWidget* widget = WidgetOf(id)) {
    widget->GetElement()->SetVisible(visible);
    Invalidate(widget);
  }
}

ItemNode* FindFanChartItem(size_t fan) { return FanControlPage.Find(FAN_FIRST_CHART + static_cast<ItemId>(fan)); }

// The items keep the states that their widgets show, so that a refresh of the page shows nothing that was hidden.
void HideFanCharts() {
  // Hides the shown chart too and leaves State.shown alone; the callers then bring one chart back
  // with ShowFanChart.
  for (size_t fan = 0; fan < FanCount; ++fan) {
    if (ItemNode* chart = FindFanChartItem(fan)) chart->descriptor.state = WidgetState::kHidden;
    SetVisible(FAN_FIRST_CHART + static_cast<ItemId>(fan), false);
  }
}

// All charts cover the same rectangle, so the chosen one is also brought to the front. Hiding the
// others and setting State.shown are left to the caller.
void ShowFanChart(size_t fan) {
  ItemNode* item = FindFanChartItem(fan);
  if (!item || !item->widget) return;
  item->descriptor.state = WidgetState::kNormal;
  item->widget->GetElement()->SetVisible(true);
  item->widget->GetElement()->BringToFront();
}

// Only the manual curve shows its inner points and lets them move.
void SetChartMode(size_t fan, FanProfile profile) {
  ItemNode* item = FindFanChartItem(fan);
  if (!item || !item->widget) return;
  static_cast<CFanCurveChart*>(item->widget)->SetMode(profile);
  // SetMode has just decided which points are visible; the loop copies that result into the items,
  // so it has to come second.
  for (const auto& point : item->children) {
    if (point->widget)
      point->descriptor.state = point->Element()->IsVisible() ? point->widget->GetState() : WidgetState::kHidden;
  }
}

// A profile number from the variable that is not one of ours shows as the standard one.
FanProfile KnownProfile(FanProfile profile) {
  // There are five buttons, so 4 is kept and 5 becomes the standard profile. This keeps the number
  // usable as an index into kFanModeButtons.
  return static_cast<size_t>(profile) < std::size(kFanModeButtons) ? profile : FanProfile::kStandard;
}

// The profile's button acts when it takes the focus, so this also stores and programs that profile.
void FocusFanModeButton(FanProfile profile) {
  // An unknown profile would index past the table, hence KnownProfile here even though some
  // callers have applied it already.
  if (const ItemNode* button = FanControlPage.Find(kFanModeButtons[static_cast<size_t>(KnownProfile(profile))])) {
    FocusItem(*button);
  }
}

// The two grid pictures share one rectangle, and exactly one of them is visible after this call.
void SwitchFanPanelImage(bool enabled) {
  SetVisible(FAN_GRID, enabled);
  SetVisible(FAN_GRID_DIMMED, !enabled);
}

void SetOutputModeSwitchVisible(bool visible) {
  SetVisible(FAN_SWITCH_PANEL, visible);
  SetVisible(FAN_OUTPUT_SWITCH, visible);
}

// Undo and Apply are only of use while an edit is pending.
void UpdateFanEditButtons(bool noPendingEdit) {
  // Note the sense of the argument: true turns both buttons off.
  const WidgetState state = noPendingEdit ? WidgetState::kDisabled : WidgetState::kNormal;
  SetItemState(FAN_UNDO, state);
  SetItemState(FAN_APPLY, state);
}

// The fan stop can be chosen only for a fan that supports it, and takes effect only on the manual curve.
void UpdateFanOffSwitch(bool supported, FanProfile profile) {
  // Support is tested first, so a fan without it shows no fan stop even on the manual curve.
  const WidgetState state = !supported                       ? WidgetState::kHidden
                            : profile == FanProfile::kManual ? WidgetState::kNormal
                                                             : WidgetState::kDisabled;
  SetItemState(FAN_STOP, state);
  SetItemState(FAN_STOP_LABEL, state);
}

void UpdateOutputModeSwitch(const CFanCurveChart& chart) {
  // A fan with a fixed output has nothing to choose, so the switch goes away and its value is left
  // as it was.
  if (chart.OutputMode() == FanOutputMode::kFixed) return SetOutputModeSwitchVisible(false);
  SetOutputModeSwitchVisible(true);
  ItemNode* item = FanControlPage.Find(FAN_OUTPUT_SWITCH);
  if (!item) return;
  // On means PWM and off means DC, as ToggleFanOutputMode reads it. The widget takes the new value
  // through the refresh below, which needs the item marked dirty.
  item->descriptor.As<SwitchBinding>()->value = chart.OutputMode() == FanOutputMode::kPwm;
  item->MarkDirty(ITEM_DIRTY_CONTENT);
  RefreshItems(item);
}

// Unlike SetItemState, this leaves the widget's state alone. Undimming therefore gives the pointer
// back only to a widget in the normal state, and a disabled Undo stays out of reach.
void SetDimmed(ItemId id, bool dimmed) {
  CWidget* widget = WidgetOf(id);
  if (!widget) return;
  widget->SetDimmed(dimmed);
  widget->GetElement()->SetPointerTarget(!dimmed && widget->GetState() == WidgetState::kNormal);
  Invalidate(widget);
}

// While the focus is on the list of fans, the controls on the right are dimmed.
void SetFanControlsDisabled(bool disabled) {
  SwitchFanPanelImage(!disabled);
  CFanCurveChart* chart = ShownChart();
  if (chart && chart->GetMode() == FanProfile::kManual) {
    ItemNode& chartItem = *FanControlPage.Find(FAN_FIRST_CHART + static_cast<ItemId>(*State.shown));
    // Skips the two end points, which only anchor the curve: with five points the ids run from 121
    // to 123. They get a real state change, not just dimming.
    for (ItemId point = FAN_FIRST_POINT + 1; point < FAN_FIRST_POINT + FanCurve::kPointCount - 1; ++point) {
      ItemNode* item = FindItemById(chartItem, point);
      if (!item || !item->widget) continue;
      item->descriptor.state = disabled ? WidgetState::kDisabled : WidgetState::kNormal;
      item->widget->SetState(item->descriptor.state);
      item->widget->GetElement()->SetPointerTarget(!disabled);
      Invalidate(item->widget);
    }
  }
  for (const ItemId id :
       {FAN_OUTPUT_SWITCH, FAN_UNDO, FAN_APPLY, FAN_STANDARD, FAN_SILENT, FAN_TURBO, FAN_FULL_SPEED, FAN_MANUAL}) {
    SetDimmed(id, disabled);
  }
  // For a fan without a fan stop these two are hidden, so they are left alone.
  if (chart && chart->Record().fanStopSupported) {
    SetDimmed(FAN_STOP, disabled);
    SetDimmed(FAN_STOP_LABEL, disabled);
  }
}

// A move of less than a degree or a duty step is no edit.
bool IsFanCurveEdited(const CFanCurveChart& chart) {
  // The record is in pixels like the points, and both go through the same conversion, so rounding
  // affects them alike. A difference in any one point counts as an edit.
  const FanCurve saved = ChartToFanCurve(chart.Record().curves[*FanCurveSlot(FanProfile::kManual)]);
  const FanCurve shown = ChartToFanCurve(chart.GetPoints());
  return saved.temperature != shown.temperature || saved.duty != shown.duty;
}

// Reads the curve from the points on screen, not from the chart's record, and hands it over with
// the profile, output mode and fan stop in one call.
void StoreEditedFanCurve(CFanCurveChart& chart) {
  const FanCurve points = ChartToFanCurve(chart.GetPoints());
  chart.GetElement()->Invalidate();
  ApplyFanSettings(chart.FanNumber(), chart.GetMode(), points, chart.OutputMode(), chart.FanStop());
}

// The fan's working record, with its manual curve within the record's limits, in chart pixels.
FanSettingRecord ChartRecordOf(const CFanCurveChart& chart) {
  // Fan numbers start at kFirstFanNumber, while the records are indexed from zero. This is a copy,
  // so the working record keeps its own values.
  FanSettingRecord record = FanWorkingRecords[chart.FanNumber() - kFirstFanNumber];
  FanCurve& manual = ManualCurve(record);
  for (size_t j = 0; j < FanCurve::kPointCount; ++j) {
    // Values are only ever raised: with a minimum duty of 60, a point at 40 becomes 60 and one at
    // 80 stays.
    manual.temperature[j] = std::max(manual.temperature[j], record.minimumTemperature);
    manual.duty[j] = std::max(manual.duty[j], record.minimumDuty);
  }
  // The last of the five points is held at 255 whatever the record says.
  manual.duty[4] = 255;
  // Scaling comes last, because the limits above are in degrees and duty steps, not pixels.
  ScaleFanCurvesToChart(record);
  return record;
}

void SelectFan(size_t fan) {
  HideFanCharts();
  CFanCurveChart* chart = ChartOf(fan);
  if (!chart) return;
  // Must be set before the focus moves below: the profile button's handler works on ShownChart and
  // would otherwise act on the previous fan.
  State.shown = fan;
  ShowFanChart(fan);
  FocusFanModeButton(chart->GetMode());
  UpdateOutputModeSwitch(*chart);
}

// Leaving the list enables Apply even with no edit pending; a later UpdateFanEditButtons can
// disable it again.
void OnFanButtonFocus(bool focused) {
  if (!focused) SetItemState(FAN_APPLY, WidgetState::kNormal);
  SetFanControlsDisabled(focused);
}

void SelectFanProfile(FanProfile profile) {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  if (profile == FanProfile::kManual) {
    // The manual curve comes back from the fan's record: points dragged and not applied are dropped.
    SetFanControlMode(chart->FanNumber(), chart->OutputMode());
    // The record is in degrees and duty steps, so it is scaled to the chart before the points are
    // moved.
    const FanCurve points = FanCurveToChart(ManualCurve(FanWorkingRecords[chart->FanNumber() - kFirstFanNumber]),
                                            kFanChartWidth, kFanChartHeight);
    chart->MovePoints(points);
  }
  SetChartMode(*State.shown, profile);
  State.fanStopOn = chart->FanStop();
  if (auto* button = static_cast<CImageButton*>(WidgetOf(FAN_STOP))) button->SetOn(State.fanStopOn);
  UpdateFanOffSwitch(chart->Record().fanStopSupported != 0, profile);
  // An edit is pending only if the profile is manual, the chart has been marked as edited and the
  // points differ from the saved curve. A click that moves nothing therefore leaves the buttons
  // off.
  const bool noPendingEdit = profile != FanProfile::kManual || !chart->IsEdited() || !IsFanCurveEdited(*chart);
  UpdateFanEditButtons(noPendingEdit);
  StoreEditedFanCurve(*chart);
}

void ApplyFanCurveEdit() {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  if (chart->GetMode() == FanProfile::kManual) chart->SavePoints();
  // Storing comes before the focus call: selecting the manual profile reloads the points from the
  // working record, which would otherwise still hold the earlier curve.
  StoreEditedFanCurve(*chart);
  FocusFanModeButton(chart->GetMode());
  UpdateFanEditButtons(true);
}

void UndoFanCurveEdit() {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  // Puts back the saved points first; the focus call then runs the profile's handler, which stores
  // the settings again.
  chart->RestorePoints();
  FocusFanModeButton(chart->GetMode());
  UpdateFanEditButtons(true);
}

void OnFanCurveChanged() {
  // Compares with the saved curve each time, so dragging a point back to where it was turns Undo
  // and Apply off again.
  if (const CFanCurveChart* chart = ShownChart()) UpdateFanEditButtons(!IsFanCurveEdited(*chart));
}

// The option reaches the fan with the next Apply.
void ToggleFanOption() {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  State.fanStopOn = !State.fanStopOn;
  if (auto* button = static_cast<CImageButton*>(WidgetOf(FAN_STOP))) button->SetOn(State.fanStopOn);
  chart->SetFanStop(State.fanStopOn);
  chart->MarkEdited();
  // Set directly, because IsFanCurveEdited looks only at the points and would not see a changed
  // option.
  UpdateFanEditButtons(false);
}

// Turning to PWM clears the fan stop, which only DC fans have. The change is applied at once.
void ToggleFanOutputMode(ItemDescriptor& item) {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  const bool pwm = item.As<SwitchBinding>()->value;
  const FanOutputMode mode = pwm ? FanOutputMode::kPwm : FanOutputMode::kDc;
  if (pwm) chart->SetFanStop(false);
  // The order matters: the mode is set first, the chart's record is then built afresh from the
  // working record, and RestorePoints takes the points from that new record. Points dragged but
  // not applied are lost.
  SetFanControlMode(chart->FanNumber(), mode);
  chart->SetOutputMode(mode);
  chart->SetRecord(ChartRecordOf(*chart));
  chart->RestorePoints();
  UpdateFanOffSwitch(chart->Record().fanStopSupported != 0, chart->GetMode());
  ApplyFanCurveEdit();
}

// Another driver measures the fans again; the curves are read afresh whether or not it did.
void ReloadFanCurves() {
  EFI_HANDLE handle = nullptr;
  // A null handle makes the firmware create a new one, and the null interface carries no data: the
  // installation itself is the signal to whoever registered for this protocol.
  gBS->InstallProtocolInterface(&handle, &SylfaOptimizeSignal, EFI_NATIVE_INTERFACE, nullptr);
  LoadFanData();
  for (size_t fan = 0; fan < FanCount; ++fan) {
    CFanCurveChart* chart = ChartOf(fan);
    if (!chart) continue;
    // Built from the records just loaded. SetRecord must come before RestorePoints, which copies
    // the saved manual curve back into the points.
    const FanSettingRecord record = ChartRecordOf(*chart);
    chart->SetRecord(record);
    SetChartMode(fan, KnownProfile(record.profile));
    chart->SetFanStop(record.fanStopOn != 0);
    chart->SetOutputMode(record.outputMode);
    chart->RestorePoints();
  }
  // Selects the shown fan's profile again, so that the buttons, the fan stop and the stored
  // settings follow the reloaded record.
  if (const CFanCurveChart* chart = ShownChart()) FocusFanModeButton(chart->GetMode());
}

// The page under this one may show the values that were applied here, so Esc reads them again too: a form that
// showed the old value could otherwise store it back.
void ReloadAndShowCurrentPage() {
  ReloadItems(State.returnPage);
  ShowPage(State.returnPage, State.returnFocus);
}

ItemStyle LowerButtonStyle(int32_t x) { return At(x, 19, 130, 35) + DialogButtonStyle(); }

// PROP_ACTIVATE_ON_FOCUS is what lets FocusFanModeButton select a profile merely by moving the
// focus.
ItemStyle ProfileButtonStyle(int32_t x) {
  return At(x, 11, 80, 47) + TextStyle(14) +
         ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER},
                   {PROP_TEXT_VALIGN, TEXT_VALIGN_BOTTOM},
                   {PROP_IMAGE_ID, kPictureFanProfileKnob},
                   {PROP_HOVER_IMAGE_ID, kPictureFanProfileKnobHover},
                   {PROP_FOCUS_IMAGE_ID, kPictureFanProfileKnobFocus},
                   {PROP_HOVER_FOCUS_IMAGE_ID, kPictureFanProfileKnobFocus},
                   {PROP_ACTIVATE_ON_FOCUS, true},
                   {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_DISABLED_TEXT_COLOR, theme::kControlDisabled},
                   {PROP_SELECTED_TEXT_COLOR, 0x801CECFE}};
}

ItemStyle FanButtonStyle() {
  return Sized(kColumnWidth, 29) + RowButtonStyle(14) +
         ItemStyle{{PROP_LABEL_X, 6}, {PROP_HOVER_TEXT_COLOR, theme::kAccent}};
}

// Takes the curve in degrees and duty steps, not one already scaled to the chart.
ItemStyle PointStyle(const FanCurve& manual, size_t j) {
  // In whole pixels, as the points are placed; the chart's saved copy is rounded.
  const auto x = static_cast<int32_t>(manual.temperature[j] * kFanChartWidth / 100);
  // Rows count downwards, so the height is subtracted from the bottom: a duty of 40 percent lies
  // 60 percent of the way down. The product is truncated before the subtraction.
  const auto y = static_cast<int32_t>(kFanChartHeight) -
                 static_cast<int32_t>(PercentFromDuty(manual.duty[j]) * kFanChartHeight / 100);
  return At(x, y, kPointSize, kPointSize) + ItemStyle{{PROP_IMAGE_ID, kPictureFanPoint},
                                                      {PROP_HOVER_IMAGE_ID, kPictureFanPointHover},
                                                      {PROP_FOCUS_IMAGE_ID, kPictureFanPointFocus},
                                                      {PROP_HOVER_FOCUS_IMAGE_ID, kPictureFanPointFocus},
                                                      {PROP_FOCUSABLE, false}};
}

// Needs FanWorkingRecords loaded. The table holds the fixed items; the fan buttons, charts and
// points are appended after it, once for each fan.
void BuildFanControlPage() {
  FanControlPage = BuildItemTree({
      {FAN_ROOT, kNoParent, WIDGET_PAGE, PageBinding{.cancel = ReloadAndShowCurrentPage},
       FullScreen() + ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_BY_TAB}}},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, DimmerStyle()},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, At(0, 94, kDesignWidth, 610) + Fill(theme::kPanel)},
      {FAN_GRID, FAN_ROOT, WIDGET_IMAGE, {}, At(304, 233, 546, 289) + Picture(kPictureFanChartGrid)},
      {FAN_GRID_DIMMED, FAN_ROOT, WIDGET_IMAGE, {}, At(304, 233, 546, 289) + Picture(kPictureFanChartGridDimmed)},
      {kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_DASH_FAN_CONTROL},
       TextStyle(18) + ItemStyle{{PROP_X, 130}, {PROP_Y, 100}, {PROP_WIDTH, 200}, {PROP_AUTO_HEIGHT, true}}},
      {kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_FAN_DESCRIPTION}, TextStyle(16) + Wrapped(130, 125, 761)},
      {FAN_LEFT_COLUMN, FAN_ROOT, WIDGET_PAGE, {}, At(115, 239, kColumnWidth, 332)},
      {kUnnamed, FAN_LEFT_COLUMN, WIDGET_BUTTON, ItemBinding{STR_FAN_OPTIMIZE_ALL, ReloadFanCurves},
       At(0, 0, kColumnWidth, 30) + FanButtonStyle() + IconStyle(18, kPictureFanOptimize, kPictureFanOptimizeHover) +
           ItemStyle{{PROP_LABEL_X, 4}, {PROP_FOCUS_ICON_ID, kPictureFanOptimize}}},
      {kUnnamed,
       FAN_LEFT_COLUMN,
       WIDGET_SEPARATOR,
       {},
       At(0, 35, kColumnWidth, 10) + ItemStyle{{PROP_TEXT_COLOR, 0xFF777777}}},
      {FAN_LIST,
       FAN_LEFT_COLUMN,
       WIDGET_VERTICAL_LIST,
       {},
       At(0, 45, kColumnWidth, 332) + ItemStyle{{PROP_TRACK_SELECTION, true}}},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, At(269, 230, 4, 390) + Picture(kPictureFanDivider)},
      {FAN_SWITCH_PANEL, FAN_ROOT, WIDGET_PAGE, {}, At(331, 197, 496, 37)},
      {FAN_OUTPUT_SWITCH, FAN_SWITCH_PANEL, WIDGET_TOGGLE_SWITCH, SwitchBinding{.handler = ToggleFanOutputMode},
       At(303, 8, 188, 25) + TextStyle(14) +
           ItemStyle{{PROP_SWITCH_LABELS, SWITCH_LABELS_PWM_DC},
                     {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                     {PROP_DISABLED_TEXT_COLOR, theme::kControlDisabled}}},
      {FAN_CHART_AREA, FAN_ROOT, WIDGET_PAGE, {}, At(325, 244, 515, 266)},
      {FAN_LOWER_PANEL,
       FAN_ROOT,
       WIDGET_PAGE,
       {},
       At(285, 555, 739, 149) + ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_WRAP}}},
      {FAN_PROFILE_PANEL,
       FAN_LOWER_PANEL,
       WIDGET_PAGE,
       {},
       At(4, 4, 700, 85) + ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_LEAVE_DOWN}, {PROP_TRACK_SELECTION, true}}},
      {kUnnamed, FAN_PROFILE_PANEL, WIDGET_IMAGE, {}, At(39, 17, 341, 15) + Picture(kPictureFanSlider)},
      {FAN_STANDARD, FAN_PROFILE_PANEL, WIDGET_BUTTON,
       ItemBinding{STR_FAN_STANDARD, [] { SelectFanProfile(FanProfile::kStandard); }}, ProfileButtonStyle(0)},
      {FAN_SILENT, FAN_PROFILE_PANEL, WIDGET_BUTTON,
       ItemBinding{STR_FAN_SILENT, [] { SelectFanProfile(FanProfile::kSilent); }}, ProfileButtonStyle(83)},
      {FAN_TURBO, FAN_PROFILE_PANEL, WIDGET_BUTTON,
       ItemBinding{STR_FAN_TURBO, [] { SelectFanProfile(FanProfile::kTurbo); }}, ProfileButtonStyle(168)},
      {FAN_FULL_SPEED, FAN_PROFILE_PANEL, WIDGET_BUTTON,
       ItemBinding{STR_FAN_FULL_SPEED, [] { SelectFanProfile(FanProfile::kFullSpeed); }}, ProfileButtonStyle(253)},
      {FAN_MANUAL, FAN_PROFILE_PANEL, WIDGET_BUTTON,
       ItemBinding{STR_FAN_MANUAL, [] { SelectFanProfile(FanProfile::kManual); }}, ProfileButtonStyle(338)},
      {FAN_STOP, FAN_PROFILE_PANEL, WIDGET_IMAGE_BUTTON, ItemBinding{.handler = ToggleFanOption},
       At(476, 36, 18, 18) + ItemStyle{{PROP_IMAGE_ID, kPictureFanStopOff},
                                       {PROP_FOCUS_IMAGE_ID, kPictureFanStopOffFocus},
                                       {PROP_HOVER_IMAGE_ID, kPictureFanStopOn},
                                       {PROP_HOVER_FOCUS_IMAGE_ID, kPictureFanStopOnHover}}},
      {FAN_STOP_LABEL, FAN_PROFILE_PANEL, WIDGET_TEXT, ItemBinding{STR_FAN_OFF},
       TextStyle(14) + ItemStyle{{PROP_X, 504},
                                 {PROP_Y, 36},
                                 {PROP_WIDTH, 190},
                                 {PROP_HEIGHT, 18},
                                 {PROP_DISABLED_TEXT_COLOR, theme::kControlDisabled}}},
      {FAN_BUTTON_ROW,
       FAN_LOWER_PANEL,
       WIDGET_PAGE,
       {},
       At(4, 85, 711, 64) + ItemStyle{{PROP_NAVIGATION_MODE, NAVIGATE_LEAVE_UP}}},
      {FAN_UNDO, FAN_BUTTON_ROW, WIDGET_BUTTON, ItemBinding{STR_FAN_UNDO, UndoFanCurveEdit}, LowerButtonStyle(14)},
      {FAN_APPLY, FAN_BUTTON_ROW, WIDGET_BUTTON, ItemBinding{STR_FAN_APPLY, ApplyFanCurveEdit}, LowerButtonStyle(338)},
      {kUnnamed, FAN_BUTTON_ROW, WIDGET_BUTTON, ItemBinding{STR_FAN_EXIT, ReloadAndShowCurrentPage},
       LowerButtonStyle(476)},
  });

  ItemNode& fans = *FanControlPage.Find(FAN_LIST);
  ItemNode& charts = *FanControlPage.Find(FAN_CHART_AREA);
  for (size_t fan = 0; fan < FanCount; ++fan) {
    // The index is captured by value, since the handler runs long after the loop has ended.
    AppendItem(fans, WIDGET_BUTTON,
               ItemBinding{.token = FanTable[fan].label,
                           .handler = [fan] { SelectFan(fan); },
                           .focus = [](ItemDescriptor&, bool focused) { OnFanButtonFocus(focused); }},
               FanButtonStyle(), FAN_FIRST_BUTTON + static_cast<ItemId>(fan));

    // A reference into State and not a local copy, because the chart item is given its address.
    FanSettingRecord& record = State.chartRecords[fan];
    record = FanWorkingRecords[fan];
    // Copied before the scaling below turns the record's curves into pixels; PointStyle does its
    // own conversion and would otherwise scale twice.
    const FanCurve manual = ManualCurve(record);
    ScaleFanCurvesToChart(record);
    ItemNode& chart = AppendItem(charts, WIDGET_FAN_CURVE_CHART, ItemBinding{0, OnFanCurveChanged},
                                 At(0, 0, 515, 266) + ItemStyle{{PROP_CHART_MARGIN_X, kChartMargin},
                                                                {PROP_CHART_MARGIN_Y, kChartMargin},
                                                                {PROP_FAN_RECORD, &record}},
                                 FAN_FIRST_CHART + static_cast<ItemId>(fan));
    // The order of appending is the order of the chart's children, and the chart takes its first
    // child as the coolest point.
    for (size_t j = 0; j < FanCurve::kPointCount; ++j) {
      AppendItem(chart, WIDGET_BUTTON, ItemBinding{}, PointStyle(manual, j), FAN_FIRST_POINT + static_cast<ItemId>(j));
    }
  }
}

}  // namespace

void OpenFanControlPage() {
  // Cleared before the build, which fills chartRecords and hands out their addresses.
  State = {};
  // The page and focus to return to are recorded before ShowPage puts this page in their place.
  State.returnPage = DisplayedPage;
  if (DisplayedPage == CurrentPageRoot) RememberCurrentPageFocus();
  State.returnFocus = CurrentPageFocus;
  LoadFanData();
  BuildFanControlPage();
  ShowPage(FanControlPage);
  // State.shown is still empty here, so the focus handler dims the controls without touching any
  // chart.
  if (const ItemNode* first = FanControlPage.Find(FAN_FIRST_BUTTON)) FocusItem(*first);

  HideFanCharts();
  CFanCurveChart* shown = ChartOf(0);
  if (!shown) return;
  // Set before the focus moves to a profile button below, whose handler needs a shown chart.
  State.shown = 0;
  ShowFanChart(0);
  // All charts are prepared, not just the first, because SelectFan later takes the profile from
  // the chart itself.
  for (size_t fan = 0; fan < FanCount; ++fan) {
    CFanCurveChart* chart = ChartOf(fan);
    if (!chart) continue;
    SetChartMode(fan, KnownProfile(FanWorkingRecords[fan].profile));
    chart->SetFanStop(FanWorkingRecords[fan].fanStopOn != 0);
  }
  // Moves the focus from the list to the first fan's profile, which also stores and programs that
  // profile on opening.
  FocusFanModeButton(shown->GetMode());
  UpdateOutputModeSwitch(*shown);
  SwitchFanPanelImage(true);
}

// The key works only from the shell or the dashboard. Pressed on this page it does nothing, so the
// page cannot become its own return page.
void FanControlKey() {
  if (ShellRoot.IsDisplayed() || DashboardRoot.IsDisplayed()) OpenFanControlPage();
}
