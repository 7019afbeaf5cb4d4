#include "gui/pages/fan_page.h"

#include <iterator>
#include <utility>

#include "generated/strings.h"
#include "gui/binding/item_template.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/board/fan_data.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/fan_curve_chart.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "platform/base/protocol.h"
#include "platform/protocols/fan_registers.h"

ItemTree FanControlPage;

namespace {

enum FAN_PAGE_ITEM : ItemId {
  FAN_ROOT = 1,
  FAN_LIST,
  FAN_PROFILES,
  FAN_CHART,
  FAN_UNDO,
  FAN_APPLY,
  FAN_STOP,
  FAN_FIRST_PROFILE = 20,
  FAN_FIRST_POINT = 40,
};

constexpr int32_t kChartMargin = 10;
constexpr int32_t kPointSize = 21;

struct FanRow {
  EFI_STRING_ID label;
};
constexpr FanRow kFanTable[FanCount] = {{STR_DASH_CPU_FAN}, {STR_DASH_CHASSIS_FAN_1}, {STR_DASH_CHASSIS_FAN_2}};

struct ProfileButton {
  FanProfile profile;
  EFI_STRING_ID label;
};
// Left to right, as on a slider from quiet to loud, with the hand-made curve last.
constexpr ProfileButton kProfileButtons[] = {{FanProfile::kSilent, STR_FAN_SILENT},
                                             {FanProfile::kStandard, STR_FAN_STANDARD},
                                             {FanProfile::kTurbo, STR_FAN_TURBO},
                                             {FanProfile::kFullSpeed, STR_FAN_FULL_SPEED},
                                             {FanProfile::kManual, STR_FAN_MANUAL}};

struct FanPageState {
  size_t fan = 0;
  FanSettingRecord chart{};  // the shown fan's record, in the chart's pixels
  ItemNode* returnPage = nullptr;
  ItemDescriptor* returnFocus = nullptr;
};
FanPageState State;

// A profile number from the variable that is not one of ours shows as the standard one.
FanProfile ShownProfile(const FanSettingRecord& record) {
  return static_cast<uint32_t>(record.profile) <= static_cast<uint32_t>(FanProfile::kFullSpeed) ? record.profile
                                                                                                : FanProfile::kStandard;
}

const FanCurve& ManualCurve(const FanSettingRecord& record) {
  return record.curves[*FanCurveSlot(FanProfile::kManual)];
}

void BuildFanPage(ItemId focus);

CFanCurveChart* ShownChart() {
  const ItemNode* item = FanControlPage.Find(FAN_CHART);
  CElement* element = item ? item->Element() : nullptr;
  return element ? static_cast<CFanCurveChart*>(element->GetOwner()) : nullptr;
}

void SetItemEnabled(ItemId id, bool enabled) {
  ItemNode* item = FanControlPage.Find(id);
  if (!item) return;
  item->descriptor.state = enabled ? WidgetState::kNormal : WidgetState::kDisabled;
  if (CElement* element = item->Element()) static_cast<CWidget*>(element->GetOwner())->SetState(item->descriptor.state);
}

void UpdateFanEditButtons(bool pending) {
  SetItemEnabled(FAN_UNDO, pending);
  SetItemEnabled(FAN_APPLY, pending);
}

// A move of less than a degree or a duty step is no edit.
bool IsFanCurveEdited(const CFanCurveChart& chart) {
  const FanCurve saved = ChartToFanCurve(chart.Record().curves[*FanCurveSlot(FanProfile::kManual)]);
  const FanCurve shown = ChartToFanCurve(chart.GetPoints());
  return saved.temperature != shown.temperature || saved.duty != shown.duty;
}

void OnFanCurveChanged() {
  if (CFanCurveChart* chart = ShownChart()) UpdateFanEditButtons(IsFanCurveEdited(*chart));
}

void StoreEditedFanCurve(const CFanCurveChart& chart) {
  ApplyFanSettings(kFirstFanNumber + static_cast<uint32_t>(State.fan), chart.GetMode(),
                   ChartToFanCurve(chart.GetPoints()), chart.Record().outputMode, chart.FanStop());
}

void UndoFanCurveEdit() {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  chart->RestorePoints();
  UpdateFanEditButtons(false);
}

void ApplyFanCurveEdit() {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  if (chart->GetMode() == FanProfile::kManual) chart->SavePoints();
  StoreEditedFanCurve(*chart);
  UpdateFanEditButtons(false);
}

// The option reaches the fan with the next Apply.
void ToggleFanStop(ItemDescriptor& item) {
  CFanCurveChart* chart = ShownChart();
  if (!chart) return;
  chart->SetFanStop(item.As<SwitchBinding>()->value);
  UpdateFanEditButtons(true);
}

void ShowFanPage(ItemId focus) {
  BuildFanPage(focus);
  ShowPage(FanControlPage, &FanControlPage.Find(focus)->descriptor);
  if (CFanCurveChart* chart = ShownChart()) chart->SetMode(ShownProfile(FanWorkingRecords[State.fan]));
}

void ChooseFan(size_t fan) {
  State.fan = fan;
  ShowFanPage(FAN_FIRST_PROFILE + static_cast<ItemId>(FanCount + fan));
}

void ChooseProfile(FanProfile profile) {
  const FanSettingRecord& record = FanWorkingRecords[State.fan];
  ApplyFanSettings(kFirstFanNumber + static_cast<uint32_t>(State.fan), profile, ManualCurve(record), record.outputMode,
                   record.fanStopOn != 0);
  const auto button =
      std::ranges::find(kProfileButtons, profile, &ProfileButton::profile) - std::begin(kProfileButtons);
  ShowFanPage(FAN_FIRST_PROFILE + static_cast<ItemId>(button));
}

void ToggleOutputMode(ItemDescriptor& item) {
  const FanSettingRecord& record = FanWorkingRecords[State.fan];
  const FanOutputMode mode = item.As<SwitchBinding>()->value ? FanOutputMode::kPwm : FanOutputMode::kDc;
  const uint32_t fanNumber = kFirstFanNumber + static_cast<uint32_t>(State.fan);
  const FanProfile profile = ShownProfile(record);
  SetFanControlMode(fanNumber, mode);
  const FanSettingRecord& changed = FanWorkingRecords[State.fan];
  ApplyFanSettings(fanNumber, profile, ManualCurve(changed), mode, mode == FanOutputMode::kDc && changed.fanStopOn);
  ShowFanPage(FAN_ROOT + 100);
}

// Another driver measures the fans again; the curves are read afresh whether or not it did.
void OptimizeAll() {
  EFI_HANDLE handle = nullptr;
  gBS->InstallProtocolInterface(&handle, &SylfaOptimizeSignal, EFI_NATIVE_INTERFACE, nullptr);
  LoadFanData();
  ShowFanPage(FAN_FIRST_PROFILE + static_cast<ItemId>(FanCount + State.fan));
}

void LeaveFanPage() {
  ReloadItems(State.returnPage);
  ShowPage(State.returnPage, State.returnFocus);
}

ItemStyle ProfileStyle(bool chosen) {
  return Sized(108, 40) + DialogButtonStyle() +
         (chosen ? ItemStyle{{PROP_TEXT_COLOR, theme::kAccent}, {PROP_FRAME_COLOR, theme::kAccent}} : ItemStyle{});
}

void BuildFanPage(ItemId) {
  const FanSettingRecord& record = FanWorkingRecords[State.fan];
  State.chart = record;
  for (FanCurve& curve : State.chart.curves) curve = FanCurveToChart(curve, kFanChartWidth, kFanChartHeight);
  const FanProfile shown = ShownProfile(record);

  std::vector<ItemTemplateRow> rows = {
      {FAN_ROOT, kNoParent, WIDGET_PAGE, PageBinding{.cancel = LeaveFanPage}, FullScreen()},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, DimmerStyle()},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, At(0, 94, kDesignWidth, 610) + Fill(theme::kPanel)},
      {kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_DASH_FAN_CONTROL}, At(130, 104, 400, 24) + TextStyle(18)},
      {kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_FAN_DESCRIPTION},
       TextStyle(14, theme::kTextMuted) + Wrapped(130, 132, 761)},
      {kUnnamed, FAN_ROOT, WIDGET_BUTTON, ItemBinding{STR_FAN_OPTIMIZE_ALL, OptimizeAll},
       At(130, 210, 150, 32) + DialogButtonStyle()},
      {FAN_LIST, FAN_ROOT, WIDGET_VERTICAL_LIST, {}, At(130, 256, 150, 200) + ItemStyle{{PROP_LIST_SPACING, 8}}},
      {kUnnamed, FAN_ROOT, WIDGET_IMAGE, {}, At(296, 210, 1, 420) + Fill(theme::kRaised)},
      {FAN_CHART, FAN_ROOT, WIDGET_FAN_CURVE_CHART, ItemBinding{0, OnFanCurveChanged},
       At(330 - kChartMargin, 250 - kChartMargin, kFanChartWidth + 2 * kChartMargin,
          kFanChartHeight + 2 * kChartMargin) +
           Fill(theme::kBackdrop) +
           ItemStyle{{PROP_PADDING_X, kChartMargin},
                     {PROP_PADDING_Y, kChartMargin},
                     {PROP_CHART_MARGIN_X, kChartMargin},
                     {PROP_CHART_MARGIN_Y, kChartMargin},
                     {PROP_FAN_RECORD, &State.chart}}},
      {FAN_UNDO, FAN_ROOT, WIDGET_BUTTON, ItemBinding{STR_FAN_UNDO, UndoFanCurveEdit},
       At(440, 640, 130, 35) + DialogButtonStyle()},
      {FAN_APPLY, FAN_ROOT, WIDGET_BUTTON, ItemBinding{STR_FAN_APPLY, ApplyFanCurveEdit},
       At(580, 640, 130, 35) + DialogButtonStyle()},
      {FAN_PROFILES, FAN_ROOT, WIDGET_HORIZONTAL_LIST, {}, At(330, 520, 570, 40) + ItemStyle{{PROP_LIST_SPACING, 7}}},
      {kUnnamed, FAN_ROOT, WIDGET_BUTTON, ItemBinding{STR_FAN_EXIT, LeaveFanPage},
       At(720, 640, 130, 35) + DialogButtonStyle()},
  };
  if (record.outputMode != FanOutputMode::kFixed) {
    rows.push_back({FAN_ROOT + 100, FAN_ROOT, WIDGET_TOGGLE_SWITCH,
                    SwitchBinding{.value = record.outputMode == FanOutputMode::kPwm, .handler = ToggleOutputMode},
                    At(740, 210, 110, 30) + TextStyle(14)});
    rows.push_back({kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_FAN_PWM_MODE},
                    At(560, 210, 170, 30) + TextStyle(14) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_RIGHT}}});
  }
  if (record.fanStopSupported) {
    rows.push_back({FAN_STOP, FAN_ROOT, WIDGET_TOGGLE_SWITCH,
                    SwitchBinding{.value = record.fanStopOn != 0, .handler = ToggleFanStop},
                    At(740, 574, 110, 30) + TextStyle(14)});
    rows.push_back({kUnnamed, FAN_ROOT, WIDGET_TEXT, ItemBinding{STR_FAN_OFF},
                    At(560, 574, 170, 30) + TextStyle(14) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_RIGHT}}});
  }
  FanControlPage = BuildItemTree(rows);
  UpdateFanEditButtons(false);
  SetItemEnabled(FAN_STOP, shown == FanProfile::kManual);

  // The manual curve's points, from the coolest; the first and last only anchor its ends.
  ItemNode& chart = *FanControlPage.Find(FAN_CHART);
  const FanCurve& manual = ManualCurve(record);
  for (size_t j = 0; j < FanCurve::kPointCount; ++j) {
    const auto x = static_cast<int32_t>(manual.temperature[j] * kFanChartWidth / 100);
    const auto y = static_cast<int32_t>(kFanChartHeight) -
                   static_cast<int32_t>(PercentFromDuty(manual.duty[j]) * kFanChartHeight / 100);
    AppendItem(chart, WIDGET_BUTTON, ItemBinding{}, At(x, y, kPointSize, kPointSize) + Fill(theme::kAccent),
               FAN_FIRST_POINT + static_cast<ItemId>(j));
  }

  ItemNode& profiles = *FanControlPage.Find(FAN_PROFILES);
  for (size_t i = 0; i < std::size(kProfileButtons); ++i) {
    const FanProfile profile = kProfileButtons[i].profile;
    AppendItem(profiles, WIDGET_BUTTON, ItemBinding{kProfileButtons[i].label, [profile] { ChooseProfile(profile); }},
               ProfileStyle(profile == shown), FAN_FIRST_PROFILE + static_cast<ItemId>(i));
  }
  ItemNode& fans = *FanControlPage.Find(FAN_LIST);
  for (size_t fan = 0; fan < FanCount; ++fan) {
    AppendItem(fans, WIDGET_BUTTON, ItemBinding{kFanTable[fan].label, [fan] { ChooseFan(fan); }},
               Sized(150, 32) + RowButtonStyle(16) +
                   (fan == State.fan ? ItemStyle{{PROP_TEXT_COLOR, theme::kAccent}} : ItemStyle{}),
               FAN_FIRST_PROFILE + static_cast<ItemId>(FanCount + fan));
  }
}

}  // namespace

void OpenFanControlPage() {
  State = {};
  State.returnPage = DisplayedPage;
  State.returnFocus = CurrentPageFocus;
  LoadFanData();
  ShowFanPage(FAN_FIRST_PROFILE + static_cast<ItemId>(FanCount));
}

void FanControlKey() {
  if (ShellRoot.IsDisplayed() || DashboardRoot.IsDisplayed()) OpenFanControlPage();
}
