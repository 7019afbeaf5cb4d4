#include "gui/pages/board/tuning.h"

#include "engine/vars/save.h"
#include "gui/pages/board/board_settings.h"

namespace {

// The settings that the presets control.
struct Tuning {
  uint8_t powerSaving;
  uint8_t performanceBoost;

  friend bool operator==(const Tuning&, const Tuning&) = default;
};

constexpr Tuning kPresets[kCustomTuningLevel] = {{1, 0}, {0, 0}, {0, 1}};

std::optional<Tuning> remembered;

std::optional<Tuning> CurrentTuning() {
  const auto* settings = FindCached<OverclockingVariable>();
  if (!settings) return std::nullopt;
  return Tuning{settings->powerSaving, settings->performanceBoost};
}

}  // namespace

std::optional<uint8_t> GetTuningLevel() {
  const auto* setup = FindCached<SetupVariable>();
  if (!setup) return std::nullopt;
  return setup->tuningLevel;
}

void SetTuningLevel(uint8_t level) {
  auto* setup = FindCached<SetupVariable>();
  if (!setup || setup->tuningLevel == level) return;
  setup->tuningLevel = level;
  ApplyTuningLevel();
  ResetRequired = true;
}

void ApplyTuningLevel() {
  const uint8_t level = GetTuningLevel().value_or(kCustomTuningLevel);
  auto* settings = FindCached<OverclockingVariable>();
  if (!settings || level >= kCustomTuningLevel) return;
  settings->powerSaving = kPresets[level].powerSaving;
  settings->performanceBoost = kPresets[level].performanceBoost;
  remembered = kPresets[level];
}

void SyncTuningLevel() {
  auto* setup = FindCached<SetupVariable>();
  const std::optional<Tuning> current = CurrentTuning();
  if (!setup || !current) return;
  if (!remembered) remembered = current;
  if (current != remembered) setup->tuningLevel = kCustomTuningLevel;
}

void RememberTuningState() {
  if (const std::optional<Tuning> current = CurrentTuning()) remembered = current;
}
