// The tuning level: a preset for two overclocking settings, which the dashboard offers.
#pragma once

#include <cstdint>
#include <optional>

// Levels 0 to 2 are presets. The last one stands for settings that the user made by hand.
inline constexpr uint8_t kTuningLevelCount = 4;
inline constexpr uint8_t kCustomTuningLevel = 3;

std::optional<uint8_t> GetTuningLevel();
// A new level is applied to the cached settings and asks for a reset.
void SetTuningLevel(uint8_t level);
void ApplyTuningLevel();

// Makes the level the custom one if the settings differ from those remembered.
void SyncTuningLevel();
void RememberTuningState();
