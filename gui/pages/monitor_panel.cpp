/*
 * Builds a panel of titled groups of readings and keeps its values current from a timer. Each
 * value starts as a placeholder text whose item id derives from its reading, and the tick handler
 * finds it again by that id. A tick fetches a single reading and stores its text; the items are
 * refreshed together once a round is complete. NextInfoLine carries the position in the round from
 * one tick to the next.
 */
#include "gui/pages/monitor_panel.h"

#include <span>

#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/item_widgets.h"
#include "gui/pages/board/hardware_data.h"
#include "gui/pages/item_refresh.h"
#include "gui/pages/styles.h"

namespace {

using enum SystemSummaryIndex;

struct MonitorReading {
  EFI_STRING_ID label;
  SystemSummaryIndex index;
};

constexpr MonitorReading kProcessorReadings[] = {{STR_MONITOR_CPU_FREQUENCY, kProcessorClock},
                                                 {STR_MONITOR_TEMPERATURE, kProcessorTemperature},
                                                 {STR_MONITOR_APU_FREQUENCY, kBaseClock},
                                                 {STR_MONITOR_RATIO, kProcessorRatio},
                                                 {STR_MONITOR_CORE_VOLTAGE, kCoreVoltage}};
constexpr MonitorReading kMemoryReadings[] = {{STR_MONITOR_MEMORY_FREQUENCY, kMemoryClock},
                                              {STR_MONITOR_MEMORY_VOLTAGE, kMemoryVoltage},
                                              {STR_MONITOR_CAPACITY, kMemorySize}};
constexpr MonitorReading kRailReadings[] = {
    {STR_MONITOR_12V, kRail12V}, {STR_MONITOR_5V, kRail5V}, {STR_MONITOR_3V3, kRail3V3}};

struct MonitorGroup {
  EFI_STRING_ID title;
  std::span<const MonitorReading> readings;
};

// ShellMenuCounts cuts each group to its leading readings, so the order within the arrays above
// decides which ones remain. A count must not exceed the length of its array.
constexpr MonitorGroup kGroups[] = {{STR_MONITOR_CPU, std::span(kProcessorReadings).first(ShellMenuCounts[0])},
                                    {STR_MONITOR_MEMORY, std::span(kMemoryReadings).first(ShellMenuCounts[1])},
                                    {STR_MONITOR_VOLTAGE, std::span(kRailReadings).first(ShellMenuCounts[2])}};

constexpr SystemSummaryIndex kRefreshOrder[] = {
    kProcessorClock, kProcessorTemperature, kBaseClock, kCoreVoltage, kProcessorRatio, kMemoryClock,
    kMemoryVoltage,  kMemorySize,           kRail12V,   kRail5V,      kRail3V3};

constexpr int32_t kPanelWidth = 180;
constexpr int32_t kMargin = 12;
constexpr int32_t kInnerWidth = kPanelWidth - 2 * kMargin;
constexpr int32_t kColumnWidth = 80;
constexpr int32_t kCellHeight = 52;

// Position in kRefreshOrder; it may equal the array's size, which means that a round is complete
// and waits to be shown.
size_t NextInfoLine = 0;

// The values are numbered after their readings, clear of the shell's own items.
ItemId ValueId(SystemSummaryIndex index) { return 0x100 + static_cast<ItemId>(index); }

void RefreshShellInfoLine(ItemDescriptor& panel) {
  // A skipped tick leaves the position alone, so the round is delayed but no reading is lost.
  if (IsPointerBusy()) return;
  // With 11 readings, ticks 1 to 11 store texts. Tick 12 refreshes the panel and at once takes the
  // first reading again, so the next refresh comes at tick 23.
  if (NextInfoLine == std::size(kRefreshOrder)) {
    RefreshItems(&panel.node);
    NextInfoLine = 0;
  }
  const SystemSummaryIndex index = kRefreshOrder[NextInfoLine++];
  ItemNode* value = FindItemById(panel.node, ValueId(index));
  const std::optional<std::u16string> text = SystemSummarySource(index, nullptr);
  // A reading cut from its group has no item here, and one without a text leaves the former text
  // in place.
  if (value && text) SetItemText(*value, *text);
}

// Two readings to a line; an odd one out has the last line to itself. Returns where the group ends.
int32_t AppendGroup(ItemNode& panel, const MonitorGroup& group, int32_t y) {
  AppendItem(panel, WIDGET_IMAGE, {}, At(kMargin, y, kInnerWidth, 1) + Fill(theme::kRaised));
  AppendItem(panel, WIDGET_TEXT, ItemBinding{group.title},
             At(kMargin, y + 10, kInnerWidth, 24) + TextStyle(15, theme::kAccent));
  y += 42;
  const size_t count = group.readings.size();
  for (size_t i = 0; i < count; ++i) {
    const bool second = i % 2 != 0;
    const int32_t x = second ? kMargin + kColumnWidth : kMargin;
    // The second column starts at 92 and is 86 wide, ending at 178 of the panel's 180. A lone last
    // reading gets the full 156.
    const int32_t width = !second && i + 1 == count ? kInnerWidth : kColumnWidth + (second ? 6 : 0);
    const MonitorReading& reading = group.readings[i];
    AppendItem(panel, WIDGET_TEXT, ItemBinding{reading.label}, At(x, y, width, 18) + TextStyle(12, theme::kTextMuted));
    AppendItem(panel, WIDGET_TEXT, ItemBinding{STR_MONITOR_NO_READING}, At(x, y + 18, width, 20) + TextStyle(14),
               ValueId(reading.index));
    // Moves down only when a line is complete: five readings take three lines, so a group starting
    // at 42 ends at 42 + 42 + 3 * 52 = 240.
    if (second || i + 1 == count) y += kCellHeight;
  }
  return y;
}

}  // namespace

void BuildShellMenuGrid(ItemNode& shell) {
  // A new panel holds only placeholders, so its round must start from the first reading.
  NextInfoLine = 0;
  ItemNode& panel = AppendItem(shell, WIDGET_PAGE, PageBinding{.tick = RefreshShellInfoLine},
                               At(844, 80, kPanelWidth, 622) + Fill(theme::kPanel) + ItemStyle{{PROP_TIMER_PERIOD, 1}});
  AppendItem(panel, WIDGET_IMAGE, {}, At(kMargin, 12, 18, 18) + Picture(kPictureMonitorPulse));
  AppendItem(panel, WIDGET_TEXT, ItemBinding{STR_HARDWARE_MONITOR},
             At(kMargin + 24, 9, kInnerWidth - 16, 24) + TextStyle(14));

  int32_t y = 42;
  for (const MonitorGroup& group : kGroups) {
    // An empty group is skipped whole, as AppendGroup would still draw its rule and title.
    if (!group.readings.empty()) y = AppendGroup(panel, group, y);
  }
}
