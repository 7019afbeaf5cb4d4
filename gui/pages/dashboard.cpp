#include "gui/pages/dashboard.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/board/fan_data.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/board/processor.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/exit_actions.h"
#include "gui/pages/fan_page.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/function_keys.h"
#include "gui/pages/setup_start.h"
#include "gui/pages/shell.h"
#include "gui/pages/styles.h"
#include "gui/runtime/application.h"
#include "gui/widgets/containers/box_container.h"
#include "gui/widgets/displays/animated_image.h"
#include "gui/widgets/displays/busy_spinner.h"
#include "gui/widgets/displays/line_graph.h"
#include "platform/base/protocol.h"
#include "platform/protocols/board_feature.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"

ItemTree DashboardRoot;

namespace {

enum DASHBOARD_ITEM : ItemId {
  DASH_ROOT = TOP_BAR_FIRST_OWN_ITEM,
  DASH_PROCESSOR_NAME,
  DASH_PROCESSOR_SPEED,
  DASH_MEMORY,
  DASH_TEMPERATURE_GRAPH,
  DASH_TEMPERATURE_VALUE,
  DASH_VOLTAGE_VALUE,
  DASH_BOARD_TEMPERATURE_VALUE,
  DASH_DIMM_LIST,
  DASH_STORAGE_LIST,
  DASH_FAN_LIST,
  DASH_TUNING_NAME,
  DASH_BOOT_LIST,
  DASH_INFO_TILE,
  DASH_TEMPERATURE_TILE,
  DASH_VOLTAGE_TILE,
  DASH_MEMORY_TILE,
  DASH_STORAGE_TILE,
  DASH_FAN_TILE,
  DASH_TUNING_TILE,
  DASH_BOOT_TILE,
  DASH_BOTTOM_BAR,
  DASH_TUNING_GAUGE,
  DASH_TUNING_ICON,
  DASH_PROFILE_CHOICE,
  DASH_PROFILE_TEXT,
  DASH_FAN_THUMBNAIL,
};

// The readings that the refresh walks through, one to a tick.
struct RefreshRow {
  SystemSummaryIndex index;
  EFI_STRING_ID label;
};
constexpr RefreshRow kRefreshTable[] = {
    {SystemSummaryIndex::kProcessorFan, STR_DASH_CPU_FAN},
    {SystemSummaryIndex::kChassisFan1, STR_DASH_CHASSIS_FAN_1},
    {SystemSummaryIndex::kChassisFan2, STR_DASH_CHASSIS_FAN_2},
    {SystemSummaryIndex::kProcessorOptionalFan, STR_DASH_CPU_OPT_FAN},
    {SystemSummaryIndex::kCoreVoltage, STR_DASH_CORE_VOLTAGE},
    {SystemSummaryIndex::kBoardTemperature, STR_DASH_BOARD_TEMPERATURE},
};
static_assert(DashboardFanRowCount <= std::size(kRefreshTable));

// A fan spins slowly below this speed.
constexpr int64_t kSlowFanRpm = 1000;
// The temperature history reaches the top of its graph at this many degrees.
constexpr uint16_t kTemperatureScale = 100;

struct TuningLevelLook {
  EFI_STRING_ID name;
  uint32_t color;
  uint16_t icon;
  uint16_t gauge;
};
constexpr TuningLevelLook kTuningLevels[kTuningLevelCount] = {
    {STR_DASH_TUNING_POWER_SAVING, 0xFF6CE55A, kPictureTuningSaving, kPictureTuningGaugeSaving},
    {STR_DASH_TUNING_NORMAL, 0xFFFFFFFF, kPictureTuningNormal, kPictureTuningGaugeNormal},
    {STR_DASH_TUNING_OPTIMAL, 0xFFFF0037, kPictureTuningOptimal, kPictureTuningGaugeOptimal},
    {STR_DASH_TUNING_CUSTOMIZED, theme::kAccent, kPictureTuningCustom, kPictureTuningGaugeCustom},
};
constexpr int32_t kGaugeX = 84, kGaugeY = 82, kGaugeWidth = 110, kGaugeHeight = 64;
constexpr int32_t kIconX = 30, kIconY = 96, kIconSize = 36;

// The boot panel grows over the tuning panel when "Switch all" enlarges it.
constexpr int32_t kRightColumnX = 728;
constexpr int32_t kRightColumnWidth = 278;
constexpr int32_t kTuningTileY = 88;
constexpr int32_t kTuningTileHeight = 216;
constexpr int32_t kBootTileY = 312;
constexpr int32_t kBootTileHeight = 328;
constexpr int32_t kBootListY = 60;
constexpr int32_t kBootListBottomRoom = 50;  // the "Switch all" button under the list

// The fan curve thumbnail: its box, and the margin around the curve inside it.
constexpr int32_t kThumbnailWidth = 314;
constexpr int32_t kThumbnailHeight = 196;
constexpr int32_t kThumbnailMarginX = 17;
constexpr int32_t kThumbnailMarginY = 13;

// Where the chosen profile comes from. Loaded defaults turn the profiles off; the board is not asked, since its own
// choice is only corrected by the values that the next save hands on.
enum class ProfileSource : uint8_t { kBoard, kDefaults };

struct DashboardState {
  uint8_t tuningLevel = 1;
  bool bootListEnlarged = false;
  FanSettingRecord thumbnail = {};
  bool tuningChosen = false;           // the user chose a level on the page since it was shown
  std::optional<uint8_t> tuningShown;  // the level whose pictures are on the page
  ProfileSource profileSource = ProfileSource::kBoard;
  size_t refreshStep = 0;
  int64_t fanSpeeds[DashboardFanRowCount] = {};
  // The boot options in the order that the user dragged them to, until it is copied into the value cache.
  std::optional<OptionOrder> draggedBootOrder;
};
DashboardState State;

ItemStyle PanelStyle(int32_t x, int32_t y, int32_t width, int32_t height) {
  return At(x, y, width, height) + Fill(theme::kPanel);
}

ItemStyle PanelTitle() { return At(14, 8, 300, 22) + TextStyle(16, theme::kAccent); }

ItemStyle LineStyle(int32_t fontSize, uint32_t color = theme::kText) {
  return TextStyle(fontSize, color) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_LEFT}};
}

ItemStyle GaugeCaption(TEXT_ALIGN align) { return LineStyle(11, 0xFF9FA0A0) + ItemStyle{{PROP_TEXT_ALIGN, align}}; }

ItemStyle BottomButtonStyle() {
  return Sized(150, 26) + TextStyle(14, theme::kTextMuted) +
         ItemStyle{{PROP_TEXT_AUTO_SIZE, true},
                   {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                   {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
                   {PROP_FOCUS_BACKGROUND_COLOR, theme::kFocusFill},
                   {PROP_HOVER_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}};
}

ItemStyle PanelButtonStyle(int32_t fontSize) {
  return DialogButtonStyle() + TextStyle(fontSize) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}};
}

void SetText(ItemId id, std::u16string text) {
  ItemNode* item = DashboardRoot.Find(id);
  if (!item) return;
  SetItemText(*item, std::move(text));
  if (item->widget) RefreshItems(item);
}

std::u16string SummaryText(SystemSummaryIndex index, int64_t* rpm = nullptr) {
  return SystemSummarySource(index, rpm).value_or(u"N/A");
}

// The levels that this processor may be set to; the custom one is only ever shown.
struct LevelRange {
  uint8_t lowest;
  uint8_t highest;
};
LevelRange SelectableTuningLevels() {
  const BoardStraps straps = ReadBoardStrapRegister();
  const uint8_t nibble = straps.ProcessorTypeCode & 0x0F;
  const bool restricted = (nibble >= 2 && nibble <= 5) || (nibble == 1 && straps.highBit);
  const bool noSaving = (nibble >= 3 && nibble <= 5) || IsCpuSignature800F80();
  return {static_cast<uint8_t>(noSaving ? 1 : 0),
          static_cast<uint8_t>(restricted ? kTuningLevelCount - 3 : kTuningLevelCount - 2)};
}

void LoadTuningLevelSelector() {
  State.tuningLevel = std::min<uint8_t>(TuningLevelGetter().value_or(1), kTuningLevelCount - 1);
  State.tuningChosen = false;
}

ItemStyle GaugeStyle(uint8_t level) {
  return At(kGaugeX, kGaugeY, kGaugeWidth, kGaugeHeight) + Picture(kTuningLevels[level].gauge);
}

ItemStyle TuningIconStyle(uint8_t level) {
  return At(kIconX, kIconY, kIconSize, kIconSize) + Picture(kTuningLevels[level].icon);
}

// The item keeps the new picture for a rebuild of its widget; the widget moves from the old picture to it.
void ShowTuningPicture(ItemId id, const ItemStyle& style, uint16_t picture, std::optional<uint16_t> previous) {
  ItemNode* item = DashboardRoot.Find(id);
  if (!item) return;
  ApplyItemProperties(*item, style);
  if (!item->widget) return;
  auto& image = static_cast<CAnimatedImage&>(*item->widget);
  image.SetImage(picture);
  if (previous) image.StartTransition(*previous);
}

// Until the user steps the level on the page, it is shown as the settings have it, without a transition.
void ShowTuningLevel() {
  ItemNode* name = DashboardRoot.Find(DASH_TUNING_NAME);
  if (!name) return;
  if (!State.tuningChosen) LoadTuningLevelSelector();
  const uint8_t level = State.tuningLevel;
  const std::optional<uint8_t> previous = std::exchange(State.tuningShown, level);
  const bool moves = State.tuningChosen && previous && *previous != level;
  const TuningLevelLook& look = kTuningLevels[level];
  SetItemToken(*name, look.name);
  ApplyItemProperties(*name, PanelButtonStyle(16) + ItemStyle{{PROP_TEXT_COLOR, look.color},
                                                              {PROP_FOCUS_TEXT_COLOR, look.color},
                                                              {PROP_HOVER_TEXT_COLOR, look.color},
                                                              {PROP_HOVER_FOCUS_TEXT_COLOR, look.color}});
  if (name->widget) {
    BindItemWidget(*name);
    RefreshItems(name);
  }
  const auto from = [&](uint16_t TuningLevelLook::*picture) {
    return moves ? std::optional<uint16_t>(kTuningLevels[*previous].*picture) : std::nullopt;
  };
  ShowTuningPicture(DASH_TUNING_ICON, TuningIconStyle(level), look.icon, from(&TuningLevelLook::icon));
  ShowTuningPicture(DASH_TUNING_GAUGE, GaugeStyle(level), look.gauge, from(&TuningLevelLook::gauge));
  // The first step now, or the next frame would show the new pictures at rest before they slide in.
  if (moves) GetApplication().PublishIfRequested(APP_EVENT_ANIMATION_TICK);
}

// Both ends wrap round; a level outside the processor's range, as the custom one is, steps to the nearer end.
void StepTuningLevel(int direction) {
  const LevelRange range = SelectableTuningLevels();
  int level = State.tuningLevel + direction;
  if (State.tuningLevel > range.highest || State.tuningLevel < range.lowest) level = direction > 0 ? 99 : -1;
  if (level > range.highest) level = range.lowest;
  if (level < range.lowest) level = range.highest;
  State.tuningLevel = static_cast<uint8_t>(level);
  State.tuningChosen = true;
  ShowTuningLevel();
}

void TuningLevelNext() { StepTuningLevel(1); }
void TuningLevelPrevious() { StepTuningLevel(-1); }
// The arrow keeps the focus when the panel is drawn again.
void TuningLevelNextKey(ItemDescriptor& descriptor) {
  CurrentPageFocus = &descriptor;
  TuningLevelNext();
}

void AnimateDashboardFans(bool run) {
  ItemNode* list = DashboardRoot.Find(DASH_FAN_LIST);
  if (!list) return;
  for (size_t row = 0; row < list->children.size() && row < DashboardFanRowCount; ++row) {
    ItemNode& spinnerItem = *list->children[row]->children.front();
    if (!spinnerItem.widget) continue;
    auto& spinner = static_cast<CBusySpinner&>(*spinnerItem.widget);
    const int64_t rpm = State.fanSpeeds[row];
    if (rpm != 0 && run) {
      spinner.SetStillPicture(0);
      spinner.SetMode(rpm < kSlowFanRpm ? SpinnerMode::kTenFrames : SpinnerMode::kSixFrames);
      spinner.SetRunning(true);
    } else {
      spinner.SetStillPicture(rpm == 0 ? kPictureFanAbsent : 0);
      spinner.SetRunning(false);
    }
  }
}

// The processor fan's curves, drawn small in chart coordinates. The fan page edits them, so the refresh looks again.
void UpdateDashboardFanThumbnail() {
  FanSettingRecord record = FanWorkingRecords[0];
  for (FanCurve& curve : record.curves) {
    curve = FanCurveToChart(curve, kThumbnailWidth - 2 * kThumbnailMarginX, kThumbnailHeight - 2 * kThumbnailMarginY);
  }
  ItemNode* graph = DashboardRoot.Find(DASH_FAN_THUMBNAIL);
  if (!graph || !graph->widget || std::memcmp(&record, &State.thumbnail, sizeof(record)) == 0) return;
  State.thumbnail = record;
  static_cast<CLineGraph&>(*graph->widget).SetCurveData(State.thumbnail);
}

// The memory profiles that the modules support, and "Disabled" after them.
struct MemoryProfileChoice {
  std::vector<EFI_STRING_ID> options;
  size_t selected = 0;
  bool IsDisabled() const { return selected + 1 == options.size(); }
};

MemoryProfileChoice ReadMemoryProfileChoice(ProfileSource source) {
  MemoryProfileChoice choice;
  const auto* feature = LocateProtocol<BoardFeatureProtocol>();
  const uint8_t support = feature ? feature->GetSupport() : 0;
  if (support & BoardFeatureProtocol::kFirstProfile) choice.options.push_back(STR_DASH_MEMORY_PROFILE_1);
  if (support & BoardFeatureProtocol::kSecondProfile) choice.options.push_back(STR_DASH_MEMORY_PROFILE_2);
  choice.options.push_back(STR_DASH_MEMORY_PROFILE_OFF);
  choice.selected = choice.options.size() - 1;
  if (choice.options.size() == 1 || source == ProfileSource::kDefaults) return choice;
  uint8_t index = BoardFeatureProtocol::kNoSelection;
  feature->GetSelection(&index);
  if (index < choice.options.size()) choice.selected = index;
  return choice;
}

// The line under the drop-down describes the chosen profile in the board's words.
void ShowFeatureState(ProfileSource source) {
  State.profileSource = source;
  const MemoryProfileChoice choice = ReadMemoryProfileChoice(source);
  const auto* feature = LocateProtocol<BoardFeatureProtocol>();
  SetText(DASH_PROFILE_TEXT, choice.IsDisabled() || !feature ? LoadDriverString(STR_DASH_MEMORY_PROFILE_OFF)
                                                             : std::u16string(feature->description));
  if (ItemNode* dropDown = DashboardRoot.Find(DASH_PROFILE_CHOICE)) {
    dropDown->MarkDirty(ITEM_DIRTY_CONTENT);
    RefreshItems(dropDown);
  }
}

ListBinding MemoryProfileList() {
  ListBinding list;
  list.fill = [](ListBinding& self) {
    const MemoryProfileChoice choice = ReadMemoryProfileChoice(State.profileSource);
    self.options.clear();
    for (const EFI_STRING_ID token : choice.options) self.options.push_back(LoadDriverString(token));
    self.selected = choice.selected;
  };
  list.choose = [](ItemDescriptor& descriptor, size_t row) {
    CurrentPageFocus = &descriptor;
    if (auto* feature = LocateProtocol<BoardFeatureProtocol>()) feature->Select(static_cast<uint8_t>(row));
    ShowFeatureState(ProfileSource::kBoard);
  };
  return list;
}

// The boot panel and its list, for a panel of the given top. The "Switch all" button stays below them.
ItemStyle BootTileStyle(int32_t top) {
  return PanelStyle(kRightColumnX, top, kRightColumnWidth, kBootTileHeight + kBootTileY - top);
}
ItemStyle BootListStyle(int32_t top) {
  const int32_t height = kBootTileHeight + kBootTileY - top - kBootListY - kBootListBottomRoom;
  return At(13, kBootListY, kRightColumnWidth - 26, height) +
         ItemStyle{{PROP_ORIENTATION, ORIENTATION_VERTICAL}, {PROP_LIST_SPACING, 8}};
}
// "Switch all": the boot list takes the whole column, or gives the tuning panel its place back.
void DashboardBootListHandler(ItemDescriptor& descriptor) {
  ItemNode* tuning = DashboardRoot.Find(DASH_TUNING_TILE);
  ItemNode* tile = DashboardRoot.Find(DASH_BOOT_TILE);
  ItemNode* box = DashboardRoot.Find(DASH_BOOT_LIST);
  if (!tuning || !tile || !box) return;
  CurrentPageFocus = &descriptor;
  State.bootListEnlarged = !State.bootListEnlarged;
  const int32_t top = State.bootListEnlarged ? kTuningTileY : kBootTileY;
  tuning->descriptor.state = State.bootListEnlarged ? WidgetState::kHidden : WidgetState::kNormal;
  tuning->MarkDirty(ITEM_DIRTY_STATE);
  ApplyItemProperties(*tile, BootTileStyle(top));
  ApplyItemProperties(*box, BootListStyle(top));
  for (ItemNode* item : {tile, box}) BindItemWidget(*item);
  if (box->widget) static_cast<CBoxContainer&>(*box->widget).ResetScroll();
  RefreshItems(tuning);
}

void UpdateFanRow(size_t row) {
  ItemNode* list = DashboardRoot.Find(DASH_FAN_LIST);
  if (!list || row >= list->children.size()) return;
  int64_t rpm = 0;
  std::u16string text = SummaryText(kRefreshTable[row].index, &rpm);
  State.fanSpeeds[row] = rpm;
  ItemNode& value = *list->children[row]->children.back();
  SetItemText(value, std::move(text));
  if (value.widget) RefreshItems(&value);
}

// Each tick reads one of the six readings again; the sixth also adds to the temperature history.
void RefreshDashboardInfo() {
  if (!DashboardRoot.IsDisplayed()) return;
  const size_t step = std::exchange(State.refreshStep, (State.refreshStep + 1) % std::size(kRefreshTable));
  if (step < DashboardFanRowCount) {
    UpdateFanRow(step);
  } else if (kRefreshTable[step].index == SystemSummaryIndex::kCoreVoltage) {
    SetText(DASH_VOLTAGE_VALUE, SummaryText(SystemSummaryIndex::kCoreVoltage));
  } else {
    SetText(DASH_BOARD_TEMPERATURE_VALUE, SummaryText(SystemSummaryIndex::kBoardTemperature));
  }
  if (step != std::size(kRefreshTable) - 1) return;

  AnimateDashboardFans(true);
  UpdateDashboardFanThumbnail();
  if (ItemNode* graph = DashboardRoot.Find(DASH_TEMPERATURE_GRAPH); graph && graph->widget) {
    const int64_t degrees = SensorValueSource(HardwareMonitorSensor::kProcessorTemperature);
    static_cast<CLineGraph&>(*graph->widget)
        .AppendSample(static_cast<uint16_t>(std::clamp<int64_t>(degrees, 0, 0xFFFF)));
  }
  SetText(DASH_TEMPERATURE_VALUE, SummaryText(SystemSummaryIndex::kProcessorTemperature));
}

// A history that starts at the present reading, rather than rising from zero.
void StartTemperatureHistory() {
  ItemNode* graph = DashboardRoot.Find(DASH_TEMPERATURE_GRAPH);
  if (!graph || !graph->widget) return;
  const auto degrees = static_cast<uint16_t>(
      std::clamp<int64_t>(SensorValueSource(HardwareMonitorSensor::kProcessorTemperature), 0, kTemperatureScale));
  for (int32_t column = 0; column < graph->widget->GetElement()->GetWidth(); ++column) {
    static_cast<CLineGraph&>(*graph->widget).AppendSample(degrees);
  }
}

void RefreshAllReadings() {
  for (size_t step = 0; step < std::size(kRefreshTable); ++step) RefreshDashboardInfo();
}

// The cached order has the options that are switched off under another number, so only those shown can be dragged.
OptionOrder FindCachedBootOrder() {
  if (SETUP_VAR_BOOT_ORDER >= CurrentValueCache.size()) return {};
  return DecodeOrder(CurrentValueCache[SETUP_VAR_BOOT_ORDER]);
}

ItemStyle BootEntryStyle(uint16_t optionNumber) {
  const uint16_t icon = GetBootDevicePicture(GetBootOptionDeviceKind(optionNumber));
  return Sized(kRightColumnWidth - 26, 42) + RowButtonStyle(12) + IconStyle(22, icon, icon) +
         ItemStyle{{PROP_PADDING_X, 10}, {PROP_BACKGROUND_COLOR, theme::kRaised}};
}

void BuildDashboardBootList() {
  ItemNode* box = DashboardRoot.Find(DASH_BOOT_LIST);
  if (!box) return;
  DestroyItemWidgets(*box);
  FreeChildItems(*box);
  // A dragged order is the one that the next save stores, so it is the one shown until then.
  for (const uint16_t number : State.draggedBootOrder.value_or(FindCachedBootOrder())) {
    const BootOptionRecord* option = FindBootOption(number);
    if (!option || option->IsHidden()) continue;
    AppendItem(*box, WIDGET_BUTTON, ItemBinding{.text = GetBootOptionDisplayName(*option)}, BootEntryStyle(number))
        .descriptor.tag = number;
  }
  box->MarkDirty(ITEM_DIRTY_WIDGETS);
}

void FillInformation() {
  SetText(TOP_BAR_TITLE, SummaryText(SystemSummaryIndex::kBoardAndVersion));
  SetText(DASH_PROCESSOR_NAME, SummaryText(SystemSummaryIndex::kProcessorName));
  SetText(DASH_PROCESSOR_SPEED, LoadDriverString(STR_DASH_SPEED) + SummaryText(SystemSummaryIndex::kProcessorClock));
  SetText(DASH_MEMORY, LoadDriverString(STR_DASH_MEMORY) + SummaryText(SystemSummaryIndex::kMemorySizeAndClock));
  ItemNode* dimms = DashboardRoot.Find(DASH_DIMM_LIST);
  for (size_t slot = 0; dimms && slot < dimms->children.size(); ++slot) {
    SetItemText(*dimms->children[slot], DimmTextSource(slot));
  }
  ItemNode* ports = DashboardRoot.Find(DASH_STORAGE_LIST);
  for (size_t port = 0; ports && port < ports->children.size(); ++port) {
    SetItemText(*ports->children[port], StoragePortTextSource(port));
  }
}

void DashboardDefaultsButton() {
  if (DisplayedPage == ShellRoot || DisplayedPage == DashboardRoot) ConfirmLoadOptimizedDefaults();
}

void BuildDashboard() {
  const ItemBinding tick{.tick = RefreshDashboardInfo};
  std::vector<ItemTemplateRow> rows = {
      {DASH_ROOT, kNoParent, WIDGET_PAGE, PageBinding{}, FullScreen() + Fill(theme::kBackground)},
  };
  AppendTopBarRows(rows, DASH_ROOT, ItemBinding{.text = u"N/A"});
  const ItemTemplateRow panels[] = {
      // Information.
      {DASH_INFO_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(18, 88, 330, 124)},
      {kUnnamed, DASH_INFO_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_INFORMATION}, PanelTitle()},
      {DASH_PROCESSOR_NAME, DASH_INFO_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 36, 306, 20) + LineStyle(12)},
      {DASH_PROCESSOR_SPEED, DASH_INFO_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 60, 306, 20) + LineStyle(12)},
      {DASH_MEMORY, DASH_INFO_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"}, At(14, 84, 306, 20) + LineStyle(12)},

      {DASH_TEMPERATURE_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(358, 88, 184, 124)},
      {kUnnamed, DASH_TEMPERATURE_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_CPU_TEMPERATURE},
       At(14, 8, 160, 22) + LineStyle(13, theme::kAccent)},
      {DASH_TEMPERATURE_GRAPH, DASH_TEMPERATURE_TILE, WIDGET_LINE_GRAPH, tick,
       At(14, 36, 156, 78) + Fill(theme::kBackdrop) +
           ItemStyle{{PROP_TIMER_PERIOD, 5},
                     {PROP_GRAPH_SCALE, GraphScaleRecord{GraphScaleRecord::Mode::kSamples, kTemperatureScale}},
                     {PROP_GRAPH_LINE_COLOR, theme::kAccent}}},
      {DASH_TEMPERATURE_VALUE, DASH_TEMPERATURE_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 36, 156, 40) + TextStyle(20) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER}}},

      {DASH_VOLTAGE_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(552, 88, 166, 124)},
      {kUnnamed, DASH_VOLTAGE_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_CORE_VOLTAGE},
       At(14, 8, 146, 18) + LineStyle(12, theme::kTextMuted)},
      {DASH_VOLTAGE_VALUE, DASH_VOLTAGE_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 26, 146, 30) + LineStyle(22)},
      {kUnnamed, DASH_VOLTAGE_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_BOARD_TEMPERATURE},
       At(14, 64, 146, 18) + LineStyle(12, theme::kTextMuted)},
      {DASH_BOARD_TEMPERATURE_VALUE, DASH_VOLTAGE_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 82, 146, 30) + LineStyle(22)},

      // Memory and storage.
      {DASH_MEMORY_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(18, 220, 345, 170)},
      {kUnnamed, DASH_MEMORY_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_DRAM_STATUS}, PanelTitle()},
      {DASH_DIMM_LIST,
       DASH_MEMORY_TILE,
       WIDGET_VERTICAL_LIST,
       {},
       At(14, 38, 320, 60) + ItemStyle{{PROP_LIST_SPACING, 4}}},
      {kUnnamed, DASH_MEMORY_TILE, WIDGET_IMAGE, {}, At(14, 100, 317, 1) + Fill(theme::kBorder)},
      {kUnnamed, DASH_MEMORY_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_MEMORY_PROFILE},
       At(14, 112, 120, 26) + LineStyle(13, theme::kAccent)},
      {DASH_PROFILE_CHOICE, DASH_MEMORY_TILE, WIDGET_DROP_DOWN, MemoryProfileList(),
       At(181, 112, 150, 26) + DropDownStyle(12)},
      {DASH_PROFILE_TEXT, DASH_MEMORY_TILE, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
       At(14, 142, 317, 20) + LineStyle(12, theme::kTextMuted)},
      {DASH_STORAGE_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(373, 220, 345, 170)},
      {kUnnamed, DASH_STORAGE_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_SATA_INFORMATION}, PanelTitle()},
      {DASH_STORAGE_LIST,
       DASH_STORAGE_TILE,
       WIDGET_VERTICAL_LIST,
       {},
       At(14, 38, 320, 124) + ItemStyle{{PROP_LIST_SPACING, 2}}},

      // Fans.
      {DASH_FAN_TILE, DASH_ROOT, WIDGET_PAGE, {}, PanelStyle(18, 398, 700, 302)},
      {kUnnamed, DASH_FAN_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_FAN_PROFILE}, PanelTitle()},
      {DASH_FAN_LIST,
       DASH_FAN_TILE,
       WIDGET_VERTICAL_LIST,
       {},
       At(14, 40, 340, 200) + ItemStyle{{PROP_LIST_SPACING, 6}}},
      {kUnnamed, DASH_FAN_TILE, WIDGET_BUTTON, ItemBinding{STR_DASH_FAN_CONTROL, OpenFanControlPage},
       At(14, 254, 180, 34) + PanelButtonStyle(14)},
      {kUnnamed, DASH_FAN_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_CPU_FAN},
       At(372, 40, kThumbnailWidth, 20) + LineStyle(12, theme::kTextMuted)},
      {DASH_FAN_THUMBNAIL,
       DASH_FAN_TILE,
       WIDGET_LINE_GRAPH,
       {},
       At(372, 64, kThumbnailWidth, kThumbnailHeight) + Picture(kPictureFanCurveGrid) +
           ItemStyle{{PROP_GRAPH_SCALE, GraphScaleRecord{GraphScaleRecord::Mode::kFanCurve, 100}},
                     {PROP_GRAPH_OFFSET_X, kThumbnailMarginX},
                     {PROP_GRAPH_OFFSET_Y, kThumbnailMarginY},
                     {PROP_GRAPH_LINE_COLOR, theme::kAccent}}},

      // Tuning level.
      {DASH_TUNING_TILE,
       DASH_ROOT,
       WIDGET_PAGE,
       {},
       PanelStyle(kRightColumnX, kTuningTileY, kRightColumnWidth, kTuningTileHeight)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_TUNING_TITLE}, PanelTitle()},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_TUNING_HINT},
       At(14, 36, kRightColumnWidth - 20, 40) + LineStyle(11, theme::kTextMuted)},
      // The gauge's three arcs, from the left: saving, normal and optimal. A click on it steps the level, as the
      // level's name does.
      {DASH_TUNING_GAUGE, DASH_TUNING_TILE, WIDGET_ANIMATED_IMAGE, ItemBinding{.handler = TuningLevelNext},
       GaugeStyle(1)},
      {DASH_TUNING_ICON, DASH_TUNING_TILE, WIDGET_ANIMATED_IMAGE, {}, TuningIconStyle(1)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_TUNING_QUIET},
       At(14, kGaugeY - 16, kRightColumnWidth - 28, 16) + GaugeCaption(TEXT_ALIGN_CENTER)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_TUNING_SAVING},
       At(14, kGaugeY + kGaugeHeight + 2, 124, 16) + GaugeCaption(TEXT_ALIGN_LEFT)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_TUNING_PERFORMANCE},
       At(140, kGaugeY + kGaugeHeight + 2, 124, 16) + GaugeCaption(TEXT_ALIGN_RIGHT)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_BUTTON, ItemBinding{.handler = TuningLevelPrevious, .text = u"<"},
       At(14, 172, 34, 34) + PanelButtonStyle(18)},
      {DASH_TUNING_NAME, DASH_TUNING_TILE, WIDGET_BUTTON, ItemBinding{STR_DASH_TUNING_NORMAL, TuningLevelNext},
       At(56, 172, 166, 34) + PanelButtonStyle(16)},
      {kUnnamed, DASH_TUNING_TILE, WIDGET_BUTTON, ItemBinding{.handler = TuningLevelNextKey, .text = u">"},
       At(230, 172, 34, 34) + PanelButtonStyle(18)},

      // Boot priority.
      {DASH_BOOT_TILE, DASH_ROOT, WIDGET_PAGE, {}, BootTileStyle(kBootTileY)},
      {kUnnamed, DASH_BOOT_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_BOOT_PRIORITY}, PanelTitle()},
      {kUnnamed, DASH_BOOT_TILE, WIDGET_TEXT, ItemBinding{STR_DASH_BOOT_HINT},
       At(14, 32, 250, 20) + LineStyle(11, theme::kTextMuted)},
      {DASH_BOOT_LIST, DASH_BOOT_TILE, WIDGET_BOX, OrderBinding{[](ItemDescriptor&, std::span<const uint16_t> ids) {
         State.draggedBootOrder.emplace(ids.begin(), ids.end());
       }},
       BootListStyle(kBootTileY)},
      {kUnnamed, DASH_ROOT, WIDGET_BUTTON, ItemBinding{STR_DASH_SWITCH_ALL, DashboardBootListHandler},
       At(kRightColumnX + 13, kBootTileY + kBootTileHeight - kBootListBottomRoom + 8, kRightColumnWidth - 26, 30) +
           PanelButtonStyle(13)},
      {kUnnamed, DASH_ROOT, WIDGET_BUTTON, ItemBinding{STR_DASH_BOOT_MENU, OpenBootMenuPopup},
       At(728, 648, 278, 52) + PanelButtonStyle(16)},

      // The bottom bar, right to left.
      {DASH_BOTTOM_BAR,
       DASH_ROOT,
       WIDGET_TILE,
       {},
       At(0, 710, kDesignWidth, 29) + ItemStyle{{PROP_TILE_MODE, TILE_FROM_BOTTOM_RIGHT}}},
      {kUnnamed, DASH_BOTTOM_BAR, WIDGET_BUTTON, ItemBinding{STR_DASH_DEFAULTS, DashboardDefaultsButton},
       BottomButtonStyle()},
      {kUnnamed, DASH_BOTTOM_BAR, WIDGET_BUTTON, ItemBinding{STR_DASH_SAVE_AND_EXIT, SaveAndExitKey},
       BottomButtonStyle()},
      {kUnnamed, DASH_BOTTOM_BAR, WIDGET_BUTTON, ItemBinding{STR_DASH_ADVANCED_MODE, ShowAdvancedShell},
       BottomButtonStyle()},
      FaqButtonRow(DASH_BOTTOM_BAR),
      VersionLineRow(DASH_ROOT),
  };
  rows.insert(rows.end(), std::begin(panels), std::end(panels));
  DashboardRoot = BuildItemTree(rows);
}

void BuildDashboardLists() {
  ItemNode& dimms = *DashboardRoot.Find(DASH_DIMM_LIST);
  for (size_t slot = 0; slot < DimmSlotCount; ++slot) {
    AppendItem(dimms, WIDGET_TEXT, ItemBinding{.text = u"N/A"}, Sized(320, 20) + LineStyle(12));
  }
  // The board may keep its storage ports off the page; without its "Setup" they are shown.
  const auto* setup = FindCached<SetupVariable>();
  const size_t portCount = setup && setup->hideStoragePorts == 1 ? 0 : StoragePortCount;
  ItemNode& ports = *DashboardRoot.Find(DASH_STORAGE_LIST);
  for (size_t port = 0; port < portCount; ++port) {
    AppendItem(ports, WIDGET_TEXT, ItemBinding{.text = u"N/A"}, Sized(320, 18) + LineStyle(12));
  }
  ItemNode& fans = *DashboardRoot.Find(DASH_FAN_LIST);
  for (size_t row = 0; row < DashboardFanRowCount; ++row) {
    ItemNode& tile = AppendItem(fans, WIDGET_PAGE, {}, Sized(340, 44) + Fill(theme::kRaised));
    tile.descriptor.tag = static_cast<uint16_t>(row);
    AppendItem(tile, WIDGET_BUSY_SPINNER, {}, At(10, 6, 32, 32));
    AppendItem(tile, WIDGET_TEXT, ItemBinding{kRefreshTable[row].label}, At(52, 0, 176, 44) + LineStyle(13));
    AppendItem(tile, WIDGET_TEXT, ItemBinding{.text = u"N/A"},
               At(228, 0, 100, 44) + TextStyle(15) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_RIGHT}});
  }
}

}  // namespace

void InitDashboard() {
  State = {};
  SyncTuningLevel();
  LoadTuningLevelSelector();
  BuildDashboard();
  BuildDashboardLists();
  FillInformation();
}

void RefreshDashboard() {
  if (!DashboardRoot) return;
  SyncTuningLevel();
  LoadTuningLevelSelector();
  LoadFanData();
  State.profileSource = ProfileSource::kBoard;
  ShowDashboardAgain(DashboardFocus);
  RefreshAllReadings();
  StartTemperatureHistory();
  AnimateDashboardFans(true);
  State.thumbnail = {};
  UpdateDashboardFanThumbnail();
}

void ShowDashboardAgain(ItemDescriptor* focus) {
  if (!DashboardRoot) return;
  // The boot list is built anew, so a focused entry is found again by its option.
  ItemNode* box = DashboardRoot.Find(DASH_BOOT_LIST);
  const bool onBootEntry = box && focus && focus->node.parent == box;
  const uint16_t focusedOption = onBootEntry ? focus->tag : 0;
  BuildDashboardBootList();
  if (onBootEntry) {
    focus = nullptr;
    for (const auto& entry : box->children) {
      if (entry->descriptor.tag == focusedOption) focus = &entry->descriptor;
    }
  }
  FillInformation();
  ReloadItems(DashboardRoot);
  DashboardRoot->MarkDirty(ITEM_DIRTY_CONTENT);
  CurrentPageRoot = DashboardRoot;
  CurrentPageFocus = focus;
  ShowPage(DashboardRoot, focus);
  ShowTuningLevel();
  ShowFeatureState(State.profileSource);
}

void ShowAdvancedShell() {
  // Switching back with F7 finds the dashboard as it was left.
  if (DashboardRoot.IsDisplayed()) DashboardFocus = FocusedItemIn(*DashboardRoot);
  AnimateDashboardFans(false);
  SaveDashboardBootOrder();
  SaveDashboardTuningLevel();
  ShowShell();
  if (CurrentFormPage) {
    ReloadItems(CurrentFormPage);
    RefreshItems(CurrentFormPage);
  }
}

void SaveDashboardBootOrder() {
  if (!State.draggedBootOrder || SETUP_VAR_BOOT_ORDER >= CurrentValueCache.size()) return DropDashboardBootOrder();
  const OptionOrder merged =
      MergeBootOrder(FindCachedBootOrder(), *std::exchange(State.draggedBootOrder, std::nullopt));
  const std::vector<uint8_t> bytes = EncodeOrder(merged);
  WriteCacheRange(CurrentValueCache, SETUP_VAR_BOOT_ORDER, 0, bytes);
  ValuesChanged = true;
}

void DropDashboardBootOrder() { State.draggedBootOrder.reset(); }

void SaveDashboardTuningLevel() {
  if (State.tuningChosen) TuningLevelSetter(State.tuningLevel);
}

void ShowDashboardDefaults() {
  LoadTuningLevelSelector();
  BuildDashboardBootList();
  ShowTuningLevel();
  ShowFeatureState(ProfileSource::kDefaults);
  RefreshItems(DashboardRoot);
}
