#include "board/forms/texts.h"

#include "generated/board_forms.h"
#include "platform/base/format.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/hardware_monitor.h"
#include "platform/settings.h"

namespace board {
namespace {

using namespace forms;

void SetText(EFI_HII_HANDLE forms, EFI_STRING_ID token, const std::u16string& text) {
  const auto* strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  Bytes list;
  FetchSized(list, [&](size_t* size, void* buffer) {
    return strings->GetLanguages(strings, forms, static_cast<char*>(buffer), size);
  });
  std::ranges::replace(list, ';', '\0');
  for (ByteView rest = list; !rest.empty();) {
    const std::string language = AsciiFromBytes(rest);
    strings->SetString(strings, forms, token, language.c_str(), text.c_str(), nullptr);
    rest = rest.subspan(std::min(rest.size(), language.size() + 1));
  }
}

std::u16string ModuleText(size_t slot) {
  const auto* modules = LocateProtocol<DimmInfoProtocol>();
  DimmInfo module{};
  if (!modules || EFI_ERROR(modules->GetModule(slot, &module))) return u"N/A";
  return Format(u"%s, %d MB, %d MHz", module.text, module.size, module.speed);
}

using Monitor = HardwareMonitorReadProtocol;

std::u16string TemperatureText(const Monitor& monitor, SensorId sensor) {
  return Format(u"%d°C", monitor.ReadTemperature(sensor) / 10);
}

std::u16string FanText(const Monitor& monitor, SensorId sensor) {
  const int32_t speed = monitor.ReadFanSpeed(sensor);
  return speed == 0 ? u"N/A" : Format(u"%d RPM", speed);
}

std::u16string VoltageText(const Monitor& monitor, SensorId sensor) {
  const int32_t millivolts = monitor.ReadVoltage(sensor);
  return Format(u"%d.%03d V", millivolts / 1000, millivolts % 1000);
}

struct Reading {
  EFI_QUESTION_ID question;
  EFI_STRING_ID tag;
  SensorId sensor;
  std::u16string (*text)(const Monitor& monitor, SensorId sensor);
};

constexpr Reading kReadings[] = {
    {kQuestionProcessorTemperature, kTextProcessorTemperature, SensorId::kProcessorTemperature, TemperatureText},
    {kQuestionBoardTemperature, kTextBoardTemperature, SensorId::kBoardTemperature, TemperatureText},
    {kQuestionProcessorFan, kTextProcessorFan, SensorId::kProcessorFan, FanText},
    {kQuestionProcessorOptionalFan, kTextProcessorOptionalFan, SensorId::kProcessorOptionalFan, FanText},
    {kQuestionChassisFan1, kTextChassisFan1, SensorId::kChassisFan1, FanText},
    {kQuestionChassisFan2, kTextChassisFan2, SensorId::kChassisFan2, FanText},
    {kQuestionCoreVoltage, kTextCoreVoltage, SensorId::kCoreVoltage, VoltageText},
    {kQuestionRail3V3, kTextRail3V3, SensorId::kRail3V3, VoltageText},
    {kQuestionRail5V, kTextRail5V, SensorId::kRail5V, VoltageText},
    {kQuestionRail12V, kTextRail12V, SensorId::kRail12V, VoltageText},
};

}  // namespace

void ShowBoardFacts(EFI_HII_HANDLE forms) {
  SetText(forms, kTextModel, Widen(settings::kBoardModel));
  SetText(forms, kTextVersion, Widen(settings::kFirmwareVersion));
  SetText(forms, kTextBuildDate, Widen(settings::kFirmwareDate));
  SetText(forms, kTextFirstModule, ModuleText(0));
  SetText(forms, kTextSecondModule, ModuleText(1));

  auto* processors = LocateProtocol<ProcessorInfoProtocol>();
  const ProcessorInfo* processor = nullptr;
  if (processors && !EFI_ERROR(processors->GetInfo(processors, 0, &processor)))
    SetText(forms, kTextProcessor, Widen(processor->name));
  if (const auto* data = LocateProtocol<HardwareMonitorDataProtocol>())
    SetText(forms, kTextMemorySize, Format(u"%d MB", data->memorySize));
}

bool ShowReading(EFI_HII_HANDLE forms, EFI_QUESTION_ID question) {
  const auto* reading = std::ranges::find(kReadings, question, &Reading::question);
  if (reading == std::end(kReadings)) return false;
  if (const auto* monitor = LocateProtocol<Monitor>()) {
    const std::u16string text = reading->text(*monitor, reading->sensor);
    SetText(forms, reading->tag, Format(u"[:S,%02X,B,,,,]%s", text.size(), text));
  }
  return true;
}

}  // namespace board
