#include "gui/pages/board/fan_data.h"

#include <algorithm>

#include "gui/pages/board/board_settings.h"
#include "gui/pages/board/fan_channel.h"
#include "gui/pages/board/fan_curve.h"
#include "platform/base/protocol.h"

namespace {

constexpr size_t kModeCount = 2;
constexpr uint32_t kFullDuty = 255;
constexpr uint32_t kUsualMinimumDuty[kModeCount] = {51, 153};
constexpr FanCurve kFullSpeedCurve{{0, 100, 100, 100, 100}, {kFullDuty, kFullDuty, kFullDuty, kFullDuty, kFullDuty}};

// What kind of fan the board has detected on each header.
struct DetectedFans {
  static constexpr VariableId kId{u"SetupHWMFeatures", kSetupVariableGuid};
  static constexpr size_t kHeaderOfFan[FanCount] = {0, 2, 3};

  uint8_t isDc[7];
};

size_t IndexOf(FanOutputMode mode) { return static_cast<size_t>(mode); }

FanCurve& CurveOf(FanSettingRecord& record, FanProfile profile) { return record.curves[*FanCurveSlot(profile)]; }

using ModeRecords = std::array<FanSettingRecord, kModeCount>;

std::array<ModeRecords, FanCount> InitialRecords() {
  std::array<ModeRecords, FanCount> records{};
  for (uint32_t fan = 0; fan < FanCount; ++fan) {
    for (const FanOutputMode mode : {FanOutputMode::kPwm, FanOutputMode::kDc}) {
      FanSettingRecord& record = records[fan][IndexOf(mode)];
      record.fanNumber = kFirstFanNumber + fan;
      record.outputMode = mode;
      record.fanStopSupported = fan != 0 && mode == FanOutputMode::kDc;
      record.minimumDuty = kUsualMinimumDuty[IndexOf(mode)];
      CurveOf(record, FanProfile::kFullSpeed) = kFullSpeedCurve;
    }
  }
  return records;
}

std::array<ModeRecords, FanCount> FanDefaultRecords = InitialRecords();

FanOutputMode ChooseMode(size_t fan, FanVariable::Control control) {
  bool dc = control == FanVariable::kDc;
  if (control == FanVariable::kFullSpeed || control == FanVariable::kAutomatic) {
    const auto detected = ReadVariableAs<DetectedFans>(DetectedFans::kId);
    dc = detected && detected->isDc[DetectedFans::kHeaderOfFan[fan]] == 1;
  }
  return dc ? FanOutputMode::kDc : FanOutputMode::kPwm;
}

uint32_t MinimumDuty(size_t fan, FanOutputMode mode) {
  const auto data = ReadVariableAs<FanCalibrateData>(FanCalibrateData::kId);
  const auto flag = ReadVariableAs<FanCalibrateFlag>(FanCalibrateFlag::kId);
  const auto wanted = mode == FanOutputMode::kDc ? FanCalibrateFlag::kDc : FanCalibrateFlag::kPwm;
  return data && flag && flag->mode[fan] == wanted ? DutyFromPercent(data->minimumPercent[fan])
                                                   : kUsualMinimumDuty[IndexOf(mode)];
}

void LoadPresetCurves(FanSettingRecord& record, size_t fan, const FanPresetVariable& presets) {
  const size_t mode = IndexOf(record.outputMode);
  const FanPresetVariable::Curve& base = presets.standard[fan][mode];
  FanCurve standard{{}, {base.duty[0], base.duty[1], base.duty[2], base.duty[3], kFullDuty}};
  std::ranges::copy(base.temperature, standard.temperature.begin());
  FanCurve& turbo = CurveOf(record, FanProfile::kTurbo);
  FanCurve& silent = CurveOf(record, FanProfile::kSilent);
  CurveOf(record, FanProfile::kStandard) = turbo = silent = standard;
  // The controller takes a temperature as a byte, so a shift past either end of it stops there rather than wrapping
  // round to the other.
  for (size_t i = 0; i < FanCurve::kPointCount; ++i) {
    turbo.temperature[i] -= std::min<uint32_t>(presets.turboDecrement[mode][i], turbo.temperature[i]);
    silent.temperature[i] = std::min<uint32_t>(silent.temperature[i] + presets.silentIncrement[mode][i], UINT8_MAX);
  }
}

void LoadManualCurve(FanSettingRecord& record, const FanVariable::Fan& settings) {
  const size_t mode = IndexOf(record.outputMode);
  FanCurve& curve = CurveOf(record, FanProfile::kManual);
  curve.temperature = {record.minimumTemperature, settings.firstTemperature[mode], settings.secondTemperature[mode],
                       settings.thirdTemperature, kHighestFanTemperature};
  curve.duty = {record.minimumDuty, DutyFromPercent(settings.firstDuty[mode]),
                DutyFromPercent(settings.secondDuty[mode]), DutyFromPercent(settings.thirdDuty), kFullDuty};
  ClampFanCurveLimits(curve, static_cast<uint8_t>(record.minimumTemperature));
}

void LoadFan(size_t fan, const FanVariable::Fan& settings, const FanPresetVariable& presets) {
  const FanOutputMode mode = ChooseMode(fan, settings.control);
  FanSettingRecord& chosen = FanDefaultRecords[fan][IndexOf(mode)];
  chosen.minimumDuty = MinimumDuty(fan, mode);
  for (FanSettingRecord& record : FanDefaultRecords[fan]) {
    record.profile =
        settings.control == FanVariable::kFullSpeed ? FanProfile::kFullSpeed : FanProfile{settings.profile};
    record.fanStopOn = record.fanStopSupported ? settings.fanStop : 0;
    LoadPresetCurves(record, fan, presets);
    LoadManualCurve(record, settings);
  }
  FanWorkingRecords[fan] = chosen;
}

void StoreManualCurve(FanVariable::Fan& settings, size_t mode, const FanCurve& points, uint32_t minimumDuty) {
  const auto byte = [](uint32_t value) { return static_cast<uint8_t>(value); };
  settings.firstTemperature[mode] = byte(points.temperature[1]);
  settings.secondTemperature[mode] = byte(points.temperature[2]);
  settings.thirdTemperature = byte(std::min(points.temperature[3], kHighestFanTemperature));
  settings.firstDuty[mode] = byte(PercentFromDuty(std::max(points.duty[1], minimumDuty)));
  settings.secondDuty[mode] = byte(PercentFromDuty(points.duty[2]));
  settings.thirdDuty =
      byte(points.duty[3] < minimumDuty ? 100 : std::min<uint32_t>(PercentFromDuty(points.duty[3]), 100));
}

void ApplyFanProfile(const FanChannel& channel, FanSettingRecord& record, FanProfile profile, bool fanStop) {
  const auto point = [&curve = CurveOf(record, profile)](size_t i) {
    return FanPoint{static_cast<uint8_t>(curve.temperature[i]), static_cast<uint8_t>(curve.duty[i])};
  };
  if (profile == FanProfile::kFullSpeed) return channel.SetFanChannelFixed();
  if (profile == FanProfile::kManual) return channel.ProgramFanChannelCurve(point(1), point(2), point(3), fanStop);
  if (record.outputMode == FanOutputMode::kDc) return channel.ProgramFanChannelLinear(point(0), point(1).temperature);
  channel.ProgramFanChannelThreePoint(point(0), point(1), point(2).temperature);
}

}  // namespace

std::array<FanSettingRecord, FanCount> FanWorkingRecords{};

void LoadFanData() {
  const auto* settings = FindCached<FanVariable>();
  const auto* presets = FindCached<FanPresetVariable>();
  for (size_t fan = 0; fan < FanCount; ++fan) {
    LoadFan(fan, settings && presets ? settings->fans[fan] : FanVariable::Fan{},
            presets ? *presets : FanPresetVariable{});
  }
  // Installing again tells listeners that the records have changed. The handle is reused, so that none piles up.
  static EFI_HANDLE handle = nullptr;
  if (handle) {
    gBS->ReinstallProtocolInterface(handle, &SylfaFanTableProtocol, FanWorkingRecords.data(), FanWorkingRecords.data());
  } else {
    InstallProtocol(handle, FanWorkingRecords.data(), SylfaFanTableProtocol);
  }
}

void SetFanControlMode(uint32_t fanNumber, FanOutputMode mode) {
  const size_t fan = fanNumber - kFirstFanNumber;
  if (fan >= FanCount || IndexOf(mode) >= kModeCount) return;
  SetFanGpioMode(fan, mode);
  FanWorkingRecords[fan] = FanDefaultRecords[fan][IndexOf(mode)];
}

void ApplyFanSettings(uint32_t fanNumber, FanProfile profile, const FanCurve& points, FanOutputMode mode,
                      bool fanStop) {
  const size_t fan = fanNumber - kFirstFanNumber;
  auto* variable = FindCached<FanVariable>();
  if (!variable || fan >= FanCount || IndexOf(mode) >= kModeCount || !FanCurveSlot(profile)) return;
  FanVariable::Fan& settings = variable->fans[fan];
  FanSettingRecord& record = FanDefaultRecords[fan][IndexOf(mode)];
  FanSettingRecord& working = FanWorkingRecords[fan];

  working.profile = profile;
  if (profile == FanProfile::kFullSpeed) {
    settings.control = FanVariable::kFullSpeed;
  } else {
    settings.control = mode == FanOutputMode::kDc ? FanVariable::kDc : FanVariable::kPwm;
    settings.profile = static_cast<uint8_t>(profile);
  }
  if (profile == FanProfile::kManual) {
    if (record.fanStopSupported) settings.fanStop = working.fanStopOn = fanStop;
    CurveOf(record, profile) = CurveOf(working, profile) = points;
    StoreManualCurve(settings, IndexOf(mode), points, working.minimumDuty);
  }
  if (const auto* controller = LocateProtocol<FanRegisterProtocol>()) {
    ApplyFanProfile(FanChannel(*controller, static_cast<uint8_t>(fan + 1)), record, profile,
                    fanStop && record.fanStopSupported);
  }
}
