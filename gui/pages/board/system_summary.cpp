#include "gui/pages/board/system_summary.h"

#include "gui/pages/board/board_settings.h"
#include "gui/pages/board/sensors.h"
#include "gui/pages/board/text_colors.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/hardware_monitor.h"
#include "platform/settings.h"

namespace {

using Sensor = HardwareMonitorSensor;

// Names come from other drivers and can be of any length.
constexpr size_t kMaximumTextLength = 80;
constexpr size_t kLongestOneLineName = 37;

struct SafeRange {
  int64_t lowest;
  int64_t highest;
};

constexpr SafeRange AtMost(int64_t highest) { return {INT64_MIN, highest}; }
constexpr SafeRange WithinATenthOf(int64_t nominal) { return {nominal - nominal / 10, nominal + nominal / 10}; }

constexpr SafeRange kCoreVoltageRange = AtMost(1630);
constexpr SafeRange kMemoryVoltageRange = AtMost(2000);
constexpr SafeRange kProcessorTemperatureRange = AtMost(84);
constexpr SafeRange kBoardTemperatureRange = AtMost(59);

const char16_t* Warning(int64_t value, SafeRange range) {
  return value < range.lowest || value > range.highest ? WarningColourEscape : u"";
}

std::u16string Volts(int64_t millivolts) { return Format(u"%d.%03d V", millivolts / 1000, millivolts % 1000); }

std::u16string VoltageText(Sensor sensor, SafeRange range) {
  const int64_t millivolts = GetSensorValue(sensor);
  return Warning(millivolts, range) + Volts(millivolts);
}

std::u16string TemperatureText(Sensor sensor, SafeRange range) {
  const int64_t degrees = GetSensorValue(sensor);
  return Format(u"%s%d°C", Warning(degrees, range), degrees);
}

std::u16string BaseClockText() {
  const int64_t tenths = GetSensorValue(Sensor::kBaseClock);
  return Format(u"%d.%d MHz", tenths / 10, tenths % 10);
}

std::u16string RatioText() {
  const int64_t thousandths = GetSensorValue(Sensor::kProcessorRatio);
  std::u16string text = Format(u"%d.%03d", thousandths / 1000, thousandths % 1000);
  text.erase(text.find_last_not_of(u'0') + 1);
  if (text.ends_with(u'.')) text.pop_back();
  return text + u'x';
}

std::u16string FanText(Sensor sensor, const FanVariable::Fan& fan, int64_t* rpm) {
  const int64_t speed = GetSensorValue(sensor);
  if (rpm) *rpm = speed;
  if (speed == 0) return Format(u"%sN/A", kLabelColourEscape);
  const bool slow = fan.lowSpeedLimit != 0 && speed <= (fan.lowSpeedLimit + 1) * 100;
  return Format(u"%s%d RPM", slow ? WarningColourEscape : u"", speed);
}

std::u16string ProcessorName() {
  auto* processors = LocateProtocol<ProcessorInfoProtocol>();
  const ProcessorInfo* info = nullptr;
  if (!processors || EFI_ERROR(processors->GetInfo(processors, 0, &info)) || !info || !info->name) return u" ";
  std::u16string name = Widen(info->name).substr(0, kMaximumTextLength);
  const size_t blank = name.rfind(u' ', kLongestOneLineName);
  if (name.size() > kLongestOneLineName && blank != name.npos) name[blank] = u'\n';
  return name;
}

}  // namespace

std::optional<std::u16string> GetSystemSummaryText(SystemSummaryIndex index, int64_t* rpm) {
  const auto* fans = FindCached<FanVariable>();
  if (!FindCached<SetupVariable>() || !fans) return std::nullopt;
  using enum SystemSummaryIndex;
  switch (index) {
    case kBoardAndVersion: return Format(u"%a    BIOS Ver. %a", settings::kBoardModel, settings::kFirmwareVersion);
    case kProcessorName: return ProcessorName();
    case kProcessorClock: return Format(u"%d MHz", GetSensorValue(Sensor::kProcessorClock));
    case kBaseClock: return BaseClockText();
    case kProcessorRatio: return RatioText();
    case kCoreVoltage: return VoltageText(Sensor::kCoreVoltage, kCoreVoltageRange);
    case kProcessorTemperature: return TemperatureText(Sensor::kProcessorTemperature, kProcessorTemperatureRange);
    case kBoardTemperature: return TemperatureText(Sensor::kBoardTemperature, kBoardTemperatureRange);
    case kMemorySizeAndClock:
      return Format(u"%d MB (DDR4 %dMHz)", GetSensorValue(Sensor::kMemorySize), GetSensorValue(Sensor::kMemoryClock));
    case kMemoryClock: return Format(u"%d MHz", GetSensorValue(Sensor::kMemoryClock));
    case kMemoryVoltage: return VoltageText(Sensor::kMemoryVoltage, kMemoryVoltageRange);
    case kUnusedVoltage: return Volts(0);
    case kMemorySize: return Format(u"%d MB", GetSensorValue(Sensor::kMemorySize));
    case kRail3V3: return VoltageText(Sensor::kRail3V3, WithinATenthOf(3300));
    case kRail5V: return VoltageText(Sensor::kRail5V, WithinATenthOf(5000));
    case kRail12V: return VoltageText(Sensor::kRail12V, WithinATenthOf(12000));
    case kProcessorFan: return FanText(Sensor::kProcessorFan, fans->fans[0], rpm);
    case kChassisFan1: return FanText(Sensor::kChassisFan1, fans->fans[1], rpm);
    case kChassisFan2: return FanText(Sensor::kChassisFan2, fans->fans[2], rpm);
    case kProcessorOptionalFan: return FanText(Sensor::kProcessorOptionalFan, fans->fans[0], rpm);
  }
  return std::nullopt;
}

std::u16string GetDimmSlotText(size_t slot) {
  const std::u16string label =
      Format(u"%s%s: %s", kLabelColourEscape, slot == 0 ? u"DIMM_A1" : u"DIMM_B1", kValueColourEscape);
  const auto* modules = LocateProtocol<DimmInfoProtocol>();
  if (!modules) return label;
  DimmInfo module{};
  if (EFI_ERROR(modules->GetModule(slot, &module))) return label + u"N/A";
  return Format(u"%s%s %dMB %dMHz", label, Utf16FromBytes(BytesOf(module.text)), module.size, module.speed)
      .substr(0, kMaximumTextLength);
}
