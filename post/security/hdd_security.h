// The passwords of ATA drives: unlocking them at power-on, and setting them in setup.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/setup/setup_data.h"

// Installed by the drive-security driver when its drives are ready.
inline constexpr EFI_GUID HDD_SECURITY_READY_PROTOCOL_GUID = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;

void OnHddSecurityInstalled(EFI_EVENT event, void* context);
void HddSecurityBeforeBoot();

// The drive that ReadHddSecurityState read last.
inline size_t CurrentHddSecurityDrive = 0;

// Fills a copy of the "IDESecDev" variable with the state of a drive, and makes that drive the current one.
void ReadHddSecurityState(std::span<uint8_t> variable, size_t drive);

// Stores the state of a drive in "IDESecDev". Returns its name as one of the driver's strings; 0 without such a drive.
uint16_t SaveHddSecurityVariable(size_t drive);

// With a text: EFI_SUCCESS when it is the current drive's password. Without: when the drive has that password.
// EFI_UNSUPPORTED for a question that is no drive password, from both functions.
EFI_STATUS ApplyHddPasswordControl(const ControlRecord& control, std::optional<std::u16string_view> text);
EFI_STATUS SetHddPasswordControl(const ControlRecord& control, std::u16string_view text);
