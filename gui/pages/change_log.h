// Which settings differ from what they were when setup was entered, and the record of that which a save leaves behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/uefi/types.h"

// Takes the values that later ones are compared with; once per run.
void RememberOriginalValues();
void ForgetOriginalValues();

// Who reads the lines. The summary on the screen tells the user all that the save hands on: other drivers' forms and
// pending passwords too. The stored log is open to the operating system, so it keeps to the board's own settings and
// never tells whether a password was set.
enum class ChangeLogReader : uint8_t { kSummary, kEventLog };

// One line for each changed setting: its prompt, its old value and its new one.
std::vector<std::u16string> BuildSettingChangeLog(ChangeLogReader reader = ChangeLogReader::kSummary);

// One line for each setting of the board's forms, changed or not: its prompt and its value.
std::vector<std::u16string> DumpSettingsText();

// Replaces the stored log by a time stamp and as many of the lines as a variable holds. No lines leave it as it is.
EFI_STATUS WriteEventLog(std::span<const std::u16string> lines);
// The time stamp first; empty when there is no log.
std::vector<std::u16string> ReadEventLog();
