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
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "platform/base/protocol.h"
#include "platform/protocols/fan_registers.h"

ItemTree FanControlPage;

namespace {

enum FAN_PAGE_ITEM : ItemId { FAN_ROOT = 1, FAN_LIST, FAN_PROFILES, FAN_CHART, FAN_FIRST_PROFILE = 20 };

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

void ShowFanPage(ItemId focus) {
  BuildFanPage(focus);
  ShowPage(FanControlPage, &FanControlPage.Find(focus)->descriptor);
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
      {FAN_CHART,
       FAN_ROOT,
       WIDGET_LINE_GRAPH,
       {},
       At(330, 250, kFanChartWidth, kFanChartHeight) + Fill(theme::kBackdrop) +
           ItemStyle{{PROP_GRAPH_SCALE, GraphScaleRecord{GraphScaleRecord::Mode::kFanCurve, 100}},
                     {PROP_GRAPH_CURVE_DATA, &State.chart},
                     {PROP_GRAPH_LINE_COLOR, theme::kAccent}}},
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
  FanControlPage = BuildItemTree(rows);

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

// GAP: the curve is drawn, not yet dragged; a Manual curve is edited in the board's forms until the chart lands.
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
