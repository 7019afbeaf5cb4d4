#include "gui/pages/board/hardware_data.h"

#include <gmock/gmock.h>

#include "board/entries.h"
#include "engine/vars/save.h"
#include "generated/board_forms.h"
#include "gui/pages/board/board_settings.h"
#include "gui/pages/board/fan_channel.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/board/fan_data.h"
#include "gui/pages/board/processor.h"
#include "platform/base/device_path.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/hardware_monitor.h"
#include "platform/protocols/setup_helper.h"
#include "platform/uefi/storage.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/machine.h"

namespace {

using namespace std::chrono_literals;
using Index = SystemSummaryIndex;
using testing::ElementsAre;

// Escapes as "<42>", so that expectations can be read.
std::string Readable(std::u16string text) {
  for (size_t start; (start = text.find(u"\x1B[;")) != text.npos;)
    text.replace(start, 7, u"<" + text.substr(start + 3, 2) + u">");
  return Narrow(text);
}

// The board's variables at their defaults, both stored and cached.
class HardwareData : public testing::Test {
 protected:
  HardwareData() {
    sim::PowerOn();
    for (const auto& store : board::forms::kStoreDefaults) {
      WriteVariable(store.id, store.attributes, store.defaults);
      cache_.emplace_back(store.id.name, CopyOf(store.defaults));
    }
    helper_.FindCachedVariable = [](const char16_t* name, const EFI_GUID*, void** data, uint64_t* size) {
      for (auto& [cachedName, bytes] : cache_) {
        if (cachedName != name) continue;
        *data = bytes.data();
        *size = bytes.size();
        return EFI_SUCCESS;
      }
      return EFI_NOT_FOUND;
    };
    InstallProtocol(&helper_);
  }

  static void StartBoard() { ASSERT_EQ(board::HardwareEntry(gImageHandle, gST), EFI_SUCCESS); }
  static std::string Summary(Index index) { return Readable(GetSystemSummaryText(index).value_or(u"none")); }

  static inline std::vector<std::pair<std::u16string, Bytes>> cache_;
  static inline BrixSetupHelperProtocol helper_{};
};

TEST_F(HardwareData, ReadingsWarnOnlyOutsideTheirRanges) {
  static int32_t reading;
  constexpr auto read = [](SensorId) { return reading; };
  static constexpr HardwareMonitorReadProtocol kMonitor{read, read, read};
  static HardwareMonitorDataProtocol data{};
  InstallProtocol(&kMonitor);
  InstallProtocol(&data);
  const std::tuple<Index, int32_t, std::string> cases[] = {
      {Index::kCoreVoltage, 1630, "1.630 V"},
      {Index::kCoreVoltage, 1631, "<42>1.631 V"},
      {Index::kRail3V3, 2970, "2.970 V"},
      {Index::kRail3V3, 2969, "<42>2.969 V"},
      {Index::kProcessorTemperature, 849,
       "84\xB0"
       "C"},
      {Index::kProcessorTemperature, 850,
       "<42>85\xB0"
       "C"},
      {Index::kProcessorFan, 0, "<37>N/A"},
      {Index::kProcessorFan, 200, "<42>200 RPM"},
      {Index::kProcessorFan, 201, "201 RPM"},
      {Index::kProcessorRatio, 30000, "30x"},
      {Index::kProcessorRatio, 36050, "36.05x"},
      {Index{19}, 0, "none"},
  };
  for (const auto& [index, value, text] : cases) {
    data.processorRatio = static_cast<uint32_t>(reading = value);
    EXPECT_EQ(Summary(index), text);
  }
}

TEST_F(HardwareData, MissingDriversAndVariablesStopNothing) {
  InitHardwareData();
  EXPECT_EQ(Summary(Index::kProcessorName), " ");
  EXPECT_EQ(Readable(GetDimmSlotText(1)), "<37>DIMM_B1: <45>");
  EXPECT_EQ(Readable(GetStoragePortText(4)), "<37>M.2: <45>N/A");
  EXPECT_EQ(GetLiveValueText(1876, LiveValueKind::kVoltage), u"0.000V");
  EXPECT_FALSE(FindLiveValueItem(2053));

  for (auto& [name, bytes] : cache_) bytes.resize(3);
  InitHardwareData();
  SetTuningLevel(2);
  ApplyFanSettings(kFirstFanNumber, FanProfile::kTurbo, {}, FanOutputMode::kPwm, false);
  EXPECT_EQ(Summary(Index::kProcessorClock), "none");
  EXPECT_EQ(FanWorkingRecords[2].profile, FanProfile::kFullSpeed);
}

TEST_F(HardwareData, LiveValuesShowWhatTheBoardStartedWith) {
  auto settings = ReadVariableAs<board::forms::Overclocking>(OverclockingVariable::kId).value();
  settings.casLatency = 14;
  settings.memoryVoltage = 1050;
  WriteVariableAs(settings.kId, settings.kAttributes, settings);
  StartBoard();
  EXPECT_EQ(FindLiveValueItem(2053), LiveValueKind::kChannelB);
  EXPECT_EQ(GetLiveValueText(2053, LiveValueKind::kChannelB), u"   14");
  EXPECT_EQ(FindLiveValueItem(1984), LiveValueKind::kVoltage);
  EXPECT_EQ(GetLiveValueText(1984, LiveValueKind::kVoltage), u"1.050V");
}

TEST_F(HardwareData, OlderMemoryControllerThatNeverAnswersIsGivenUp) {
  static BoardRegisterProtocol straps{nullptr, [](auto*, uint32_t, uint8_t* value) { return *value = 1, EFI_SUCCESS; }};
  InstallProtocol(&straps);
  sim::Machine().values[{HardwareSpace::Memory, PciRegister({0, 24, 2}, 0x40)}] = 1;
  sim::Machine().values[{HardwareSpace::Memory, PciRegister({0, 24, 2}, 0x2A0)}] = 0x00090007;
  ASSERT_TRUE(FindLiveValueItem(2065));
  EXPECT_EQ(GetLiveValueText(2065, LiveValueKind::kChannelA), u"    7");
  EXPECT_EQ(GetLiveValueText(2065, LiveValueKind::kChannelB), u"    9");
  EXPECT_EQ(GetLiveValueText(2123, LiveValueKind::kChannelA), u"    0");
}

struct SataDisk : EFI_DISK_INFO_PROTOCOL {
  SataDisk(uint8_t device, uint8_t function, uint32_t channel, bool answers = true)
      : EFI_DISK_INFO_PROTOCOL{}, channel(channel), answers(answers) {
    path = AddDevicePathNode(MakeNode(PCI_DEVICE_PATH{{}, function, device}), MakeNode(SATA_DEVICE_PATH{}));
    WhichIde = [](auto* self, uint32_t* channel, uint32_t*) {
      return *channel = static_cast<SataDisk*>(self)->channel, EFI_SUCCESS;
    };
    Identify = [](auto* self, void* data, uint32_t*) {
      auto* words = static_cast<uint16_t*>(data);
      std::memcpy(&words[27], "iDks    ", 8);
      words[83] = 1 << 10;  // 0x100000 sectors of 2048 words.
      words[101] = 0x10;
      words[106] = 0x5000;
      words[117] = 2048;
      return static_cast<SataDisk*>(self)->answers ? EFI_SUCCESS : EFI_DEVICE_ERROR;
    };
    EFI_HANDLE handle = nullptr;
    InstallProtocol(handle, AsDevicePath(path));
    InstallProtocol(handle, this);
  }

  uint32_t channel;
  bool answers;
  Bytes path;
};

TEST_F(HardwareData, DisksAreListedOnTheirPorts) {
  static constexpr ChipsetPortConfig kConfig{.rootPort = 3};
  static constexpr ChipsetPortConfigProtocol kChipset{.config = &kConfig};
  InstallProtocol(&kChipset);
  StartBoard();
  const SataDisk m2(0x11, 0, 1), onChipset(2, 4, 4), beyondTheMap(2, 4, 8), mute(0x11, 0, 0, false),
      foreign(0x1F, 2, 3);
  ScanStoragePorts();
  std::vector<std::string> ports;
  for (size_t port = 0; port < StoragePortCount; ++port) ports.push_back(Readable(GetStoragePortText(port)));
  EXPECT_THAT(ports, ElementsAre("<37>SATA6G_1: <45>N/A", "<37>SATA6G_2: <45>N/A", "<37>SATA6G_3: <45>Disk (4.2GB)",
                                 "<37>SATA6G_4: <45>N/A", "<37>M.2: <45>Disk (4.2GB)"));
}

TEST_F(HardwareData, PresetsSetTheirFieldsAndAHandMadeChangeIsCustom) {
  auto& settings = *FindCached<OverclockingVariable>();
  SyncTuningLevel();
  EXPECT_EQ(GetTuningLevel(), 1);
  SetTuningLevel(2);
  SyncTuningLevel();
  EXPECT_EQ(GetTuningLevel(), 2);
  EXPECT_TRUE(settings.performanceBoost && !settings.powerSaving && ResetRequired);
  settings.powerSaving = 1;
  SyncTuningLevel();
  EXPECT_EQ(GetTuningLevel(), kCustomTuningLevel);
}

TEST_F(HardwareData, LegacyAreaIsOpenedAndRestored) {
  WriteMsr(0x26C, 5);
  ToggleFixedMtrrDramAccess(true);
  EXPECT_EQ(ReadMsr(0x26C), 0x1818181818181818u);
  ToggleFixedMtrrDramAccess(false);
  EXPECT_EQ(ReadMsr(0x26C), 5u);
  EXPECT_EQ(ReadMsr(0xC0010010), 0u);
}

TEST(FanCurves, ClampingAndChartConversions) {
  const auto clamped = [](std::array<uint32_t, 5> degrees) {
    FanCurve curve{degrees, {}};
    ClampFanCurveLimits(curve, 20);
    return curve.temperature;
  };
  EXPECT_THAT(clamped({0, 10, 30, 50, 90}), ElementsAre(20, 20, 30, 50, 75));
  EXPECT_THAT(clamped({0, 40, 42, 44, 75}), ElementsAre(20, 34, 39, 44, 75));

  const FanCurve curve{{0, 20, 25, 50, 75}, {0, 51, 128, 153, 255}};
  const FanCurve chart = FanCurveToChart(curve, kFanChartWidth, kFanChartHeight);
  EXPECT_THAT(chart.temperature, ElementsAre(0, 99, 124, 248, 371));
  EXPECT_THAT(chart.duty, ElementsAre(246, 197, 123, 98, 0));
  EXPECT_EQ(ChartToFanCurve(chart).temperature, curve.temperature);
  EXPECT_EQ(ChartToFanCurve(chart).duty, curve.duty);
}

Bytes Registers(uint8_t bank, uint8_t first, size_t count) {
  Bytes values(count);
  for (uint8_t& value : values) LocateProtocol<FanRegisterProtocol>()->ReadRegister(bank, first++, &value);
  return values;
}

TEST_F(HardwareData, CurvesBecomeRegisters) {
  StartBoard();
  const FanChannel channel(*LocateProtocol<FanRegisterProtocol>(), 1);
  channel.ProgramFanChannelLinear({30, 51}, 50);
  EXPECT_THAT(Registers(0, 0x60, 6), ElementsAre(0x80, 30, 50, 51, 81, 0));
  EXPECT_THAT(Registers(0, 0x15, 1), ElementsAre(0x80));

  // One that flattens becomes a single slope.
  channel.ProgramFanChannelCurve({20, 50}, {30, 150}, {50, 170}, true);
  EXPECT_THAT(Registers(0, 0x60, 5), ElementsAre(20, 20, 50, 50, 32));
  EXPECT_THAT(Registers(2, 0x10, 2), ElementsAre(30, 0x80));

  // Forty steps to the degree is the steepest slope, not one of eight.
  channel.ProgramFanChannelCurve({20, 55}, {60, 55}, {65, 255}, false);
  EXPECT_THAT(Registers(2, 0x11, 1), ElementsAre(0xFF));
}

// A preset's slope is limited before it is cut to a byte, as the user curve's is: 128 steps in one degree would
// otherwise come out as a flat line, and 200 as a shallow one.
TEST_F(HardwareData, SteepPresetSlopesAreProgrammedSteepest) {
  StartBoard();
  const FanChannel channel(*LocateProtocol<FanRegisterProtocol>(), 1);
  channel.ProgramFanChannelLinear({50, 127}, 51);
  EXPECT_THAT(Registers(0, 0x64, 1), ElementsAre(0x7F));
  channel.ProgramFanChannelLinear({50, 127}, 50);
  EXPECT_THAT(Registers(0, 0x64, 1), ElementsAre(0x7F));

  // The second slope is steepest too, so the bend changes nothing.
  channel.ProgramFanChannelThreePoint({30, 0}, {31, 200}, 32);
  EXPECT_THAT(Registers(0, 0x64, 1), ElementsAre(0x7F));
  EXPECT_THAT(Registers(2, 0x10, 2), ElementsAre(31, 0x80));
  // A gentle first slope and a steep second one: the change is what the second adds to the first.
  channel.ProgramFanChannelThreePoint({30, 50}, {50, 90}, 51);
  EXPECT_THAT(Registers(0, 0x64, 1), ElementsAre(2 << 3));
  EXPECT_THAT(Registers(2, 0x11, 1), ElementsAre((0x7F - (2 << 3)) | 0x80));
  // A steep first slope and a gentle second one (8 steps to the degree, then 1.3) become the one slope from start to
  // full speed, 200 steps over 100 degrees, with no change at the bend.
  channel.ProgramFanChannelThreePoint({30, 55}, {40, 135}, 130);
  EXPECT_THAT(Registers(0, 0x64, 1), ElementsAre(2 << 3));
  EXPECT_THAT(Registers(2, 0x10, 2), ElementsAre(40, 0x80));
}

// Shifted presets and stored percentages stay within what the controller takes, rather than wrapping round.
TEST_F(HardwareData, PresetShiftsAndPercentagesStopAtTheirLimits) {
  StartBoard();
  FanPresetVariable& presets = *FindCached<FanPresetVariable>();
  presets.standard[0][0] = {{30, 50, 60, 70, 75}, {51, 128, 200, 255}};
  presets.turboDecrement[0][0] = 40;
  presets.silentIncrement[0][4] = 250;
  FanVariable::Fan& cpu = FindCached<FanVariable>()->fans[0];
  cpu.control = FanVariable::kPwm;
  cpu.firstDuty[0] = 120;
  LoadFanData();
  const FanSettingRecord& record = FanWorkingRecords[0];
  ASSERT_EQ(record.outputMode, FanOutputMode::kPwm);
  EXPECT_EQ(record.curves[*FanCurveSlot(FanProfile::kTurbo)].temperature[0], 0u);
  EXPECT_EQ(record.curves[*FanCurveSlot(FanProfile::kSilent)].temperature[4], 255u);
  EXPECT_EQ(record.curves[*FanCurveSlot(FanProfile::kManual)].duty[1], 255u);
  EXPECT_EQ(DutyFromPercent(101), 255u);

  ApplyFanSettings(kFirstFanNumber, FanProfile::kTurbo, {}, FanOutputMode::kPwm, false);
  EXPECT_THAT(Registers(0, 0x61, 1), ElementsAre(0));
}

// What the fan page does when the profile's button takes the focus: store the profile again and program it.
TEST_F(HardwareData, AStoredPresetIsProgrammedFromItsBaseCurve) {
  StartBoard();
  FanVariable::Fan& cpu = FindCached<FanVariable>()->fans[0];
  cpu.control = FanVariable::kDc;
  cpu.profile = static_cast<uint8_t>(FanProfile::kStandard);
  FindCached<FanPresetVariable>()->standard[0][1] = {{30, 50, 60, 70, 75}, {51, 255, 255, 255}};
  LoadFanData();
  ASSERT_EQ(FanWorkingRecords[0].outputMode, FanOutputMode::kDc);

  uint8_t load = 0xFF;
  LocateProtocol<FanRegisterProtocol>()->WriteRegister(0, 0x0A, load);
  ApplyFanSettings(kFirstFanNumber, FanProfile::kStandard, {}, FanOutputMode::kDc, false);
  EXPECT_EQ(cpu.control, FanVariable::kDc);
  EXPECT_EQ(cpu.profile, 0);
  EXPECT_THAT(Registers(0, 0x60, 6), ElementsAre(0x80, 30, 50, 51, 81, 0));
  EXPECT_THAT(Registers(2, 0x11, 1), ElementsAre(0));
  EXPECT_EQ(Registers(0, 0x15, 1)[0] & 0x80, 0x80);
  // The load bit was pulsed: set and cleared again, the others kept.
  EXPECT_THAT(Registers(0, 0x0A, 1), ElementsAre(0x7F));
}

TEST_F(HardwareData, AnEditedCurveIsStoredAndDrivesTheFan) {
  StartBoard();
  InitHardwareData();
  sim::Run(30s);
  const int64_t standardSpeed = GetSensorValue(HardwareMonitorSensor::kProcessorFan);

  ApplyFanSettings(kFirstFanNumber, FanProfile::kManual, {{0, 10, 25, 80, 75}, {51, 230, 240, 20, 255}},
                   FanOutputMode::kPwm, true);
  EXPECT_THAT(CopyOf(BytesOf(FindCached<FanVariable>()->fans[0])),
              ElementsAre(3, 3, 0, 0, 1, 75, 100, 25, 50, 94, 75, 10, 30, 90, 60, 0, 0, 0));
  ApplyFanSettings(kFirstFanNumber, FanProfile::kFullSpeed, {}, FanOutputMode::kPwm, false);
  sim::Run(30s);
  EXPECT_GT(GetSensorValue(HardwareMonitorSensor::kProcessorFan), 2 * standardSpeed);
  EXPECT_EQ(FindCached<FanVariable>()->fans[0].profile, 3);
}

TEST_F(HardwareData, CalibrationLowersTheMinimumDutyOfTheModeInUse) {
  StartBoard();
  FindCached<FanVariable>()->fans[1].control = FanVariable::kDc;
  LoadFanData();
  EXPECT_EQ(FanWorkingRecords[1].minimumDuty, 153u);
  SignalProtocolGuid(SylfaOptimizeSignal);
  LoadFanData();
  EXPECT_EQ(FanWorkingRecords[1].minimumDuty, DutyFromPercent(46));
  SetFanControlMode(kFirstFanNumber + 1, FanOutputMode::kPwm);
  EXPECT_EQ(FanWorkingRecords[1].minimumDuty, 51u);
}

}  // namespace
