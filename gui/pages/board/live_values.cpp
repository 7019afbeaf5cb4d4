#include "gui/pages/board/live_values.h"

#include <algorithm>
#include <span>

#include "gui/pages/board/live_value_tables.h"
#include "gui/pages/board/processor.h"
#include "gui/pages/board/sensors.h"
#include "platform/base/format.h"
#include "platform/hardware/hardware.h"

namespace {

enum class MemoryController { kNone, kDct, kUmc, kUmcSwapped };

bool ChannelAPresent = false;
bool ChannelBPresent = false;

template <typename Row, size_t count>
const Row* FindRow(const Row (&table)[count], uint16_t token) {
  const Row* row = std::ranges::find(table, token, &Row::token);
  return row == std::end(table) ? nullptr : row;
}

MemoryController FindMemoryController() {
  using enum MemoryController;
  constexpr MemoryController kByProcessorType[] = {kNone, kDct, kUmcSwapped, kUmc, kUmc, kUmcSwapped};
  const uint8_t type = ReadBoardStrapRegister().ProcessorTypeCode;
  return type < std::size(kByProcessorType) ? kByProcessorType[type] : kNone;
}

bool IsChannelB(LiveValueKind channel) { return channel == LiveValueKind::kChannelB; }

std::u16string NumberText(uint32_t value) { return Format(u"%5d", value); }

// Family 15h.

constexpr uint64_t kDctSelect = PciRegister({0, 24, 1}, 0x10C);
constexpr uint32_t kDctSelectMask = 0x7;
constexpr uint32_t kChipSelect0 = 0x40;
constexpr uint32_t kChipSelect2 = 0x48;
constexpr uint32_t kExtraIndex = 0x98;
constexpr uint32_t kExtraData = 0x9C;
constexpr uint32_t kExtraAccessDone = 1u << 31;
constexpr int kExtraAccessPolls = 10'000;
// The register holds the command rate less one.
constexpr uint16_t kCommandRateToken = 2121;
constexpr uint16_t kLastDriveStrengthToken = 2126;

constexpr uint64_t DctRegister(uint32_t offset) { return PciRegister({0, 24, 2}, offset); }

void SelectDct(LiveValueKind channel) {
  MmioWrite32(kDctSelect, (MmioRead32(kDctSelect) & ~kDctSelectMask) | IsChannelB(channel));
}

bool IsDctPopulated(LiveValueKind channel) {
  SelectDct(channel);
  return (MmioRead32(DctRegister(kChipSelect0)) | MmioRead32(DctRegister(kChipSelect2))) != 0;
}

uint32_t ReadDctTimingField(const TimingField& field, LiveValueKind channel) {
  SelectDct(channel);
  const uint32_t shift = field.shift + (IsChannelB(channel) ? field.extraShiftOfChannelB : 0);
  return (MmioRead32(DctRegister(field.offset)) >> shift & field.mask) + (field.token == kCommandRateToken);
}

// 0 when the controller does not answer.
uint32_t ReadDctExtraField(const TimingField& field, LiveValueKind channel) {
  SelectDct(channel);
  MmioWrite32(DctRegister(kExtraIndex), field.offset);
  for (int poll = 0; poll < kExtraAccessPolls; ++poll) {
    if (MmioRead32(DctRegister(kExtraIndex)) & kExtraAccessDone)
      return MmioRead32(DctRegister(kExtraData)) & field.mask;
  }
  return 0;
}

struct Resistance {
  uint32_t code;
  const char16_t* ohms;
};

constexpr Resistance kDriveStrengths[] = {{1, u"  120"},  {3, u"   60"},  {7, u"   40"},
                                          {15, u"   30"}, {31, u"   24"}, {63, u"   20"}};
constexpr Resistance kTerminations[] = {
    {1, u"  480"},   {4, u"  240"},   {5, u"  160"},   {12, u"  120"},  {13, u"   96"},  {15, u"   80"},
    {21, u"   68"},  {48, u"   60"},  {49, u" 53.3"},  {52, u"   48"},  {53, u" 43.6"},  {112, u"   40"},
    {113, u" 36.9"}, {116, u" 34.3"}, {117, u"   32"}, {124, u"   30"}, {125, u" 28.2"}, {127, u" 26.7"}};

std::u16string DctText(uint16_t token, LiveValueKind channel) {
  if (const TimingField* field = FindRow(DctTimingFieldTable, token))
    return NumberText(ReadDctTimingField(*field, channel));
  const TimingField* field = FindRow(DctExtraFieldTable, token);
  if (!field) return NumberText(0);
  const auto table = token <= kLastDriveStrengthToken ? std::span<const Resistance>(kDriveStrengths) : kTerminations;
  const auto resistance = std::ranges::find(table, ReadDctExtraField(*field, channel), &Resistance::code);
  return resistance == table.end() ? NumberText(0) : resistance->ohms;
}

// Family 17h, whose registers are on the system management network.

constexpr uint64_t kSmnIndex = PciRegister({0, 0, 0}, 0xB8);
constexpr uint64_t kSmnData = PciRegister({0, 0, 0}, 0xBC);
constexpr uint32_t kUmcBlocks[] = {0x50000, 0x150000};
constexpr TimingField kUmcClockRatio{0, 0x200, 0x7F};

uint32_t ReadUmcField(MemoryController controller, const TimingField& field, LiveValueKind channel) {
  const bool secondBlock = IsChannelB(channel) != (controller == MemoryController::kUmcSwapped);
  MmioWrite32(kSmnIndex, kUmcBlocks[secondBlock] + field.offset);
  return MmioRead32(kSmnData) >> field.shift & field.mask;
}

bool IsPopulated(MemoryController controller, LiveValueKind channel) {
  return controller == MemoryController::kDct ? IsDctPopulated(channel)
                                              : ReadUmcField(controller, kUmcClockRatio, channel) != 0;
}

bool IsTiming(MemoryController controller, uint16_t token) {
  if (controller != MemoryController::kDct) return FindRow(UmcTimingFieldTable, token);
  return FindRow(DctTimingFieldTable, token) || FindRow(DctExtraFieldTable, token);
}

std::u16string TimingText(uint16_t token, LiveValueKind channel) {
  const MemoryController controller = FindMemoryController();
  if (controller == MemoryController::kNone || !(IsChannelB(channel) ? ChannelBPresent : ChannelAPresent)) return {};
  if (controller == MemoryController::kDct) return DctText(token, channel);
  const TimingField* field = FindRow(UmcTimingFieldTable, token);
  return NumberText(field ? ReadUmcField(controller, *field, channel) : 0);
}

std::u16string VoltageText(uint16_t token) {
  const LiveVoltage* voltage = FindRow(LiveVoltageTable, token);
  const uint64_t millivolts = voltage ? ReadRegulatorVoltage(voltage->regulator) : 0;
  return Format(u"%d.%03dV", millivolts / 1000, millivolts % 1000);
}

}  // namespace

std::optional<LiveValueKind> FindLiveValueItem(uint16_t token) {
  if (const MemoryController controller = FindMemoryController(); controller != MemoryController::kNone) {
    ChannelAPresent = IsPopulated(controller, LiveValueKind::kChannelA);
    ChannelBPresent = IsPopulated(controller, LiveValueKind::kChannelB);
    if (IsTiming(controller, token)) return LiveValueKind::kChannelB;
  }
  if (FindRow(LiveVoltageTable, token)) return LiveValueKind::kVoltage;
  return std::nullopt;
}

std::u16string GetLiveValueText(uint16_t token, LiveValueKind kind) {
  switch (kind) {
    case LiveValueKind::kChannelA:
    case LiveValueKind::kChannelB: return TimingText(token, kind);
    case LiveValueKind::kZero: return Format(u"%3d", 0);
    case LiveValueKind::kVoltage: return VoltageText(token);
    default: return {};
  }
}
