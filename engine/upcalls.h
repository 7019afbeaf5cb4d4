// What the engine needs of the layers built on it. The driver joins each of these to its owner.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/protocols/setup_helper.h"

namespace upcall {

// A Yes/No box; true for Yes.
bool Confirm(const MessageBoxDescriptor& question);

// The boot, driver and legacy device orders; `index` names one of their three setup variables. In the cache a disabled
// entry shows as a value that no option has.
void MarkDisabledOrderEntries(uint32_t index, Bytes& order);
// The whole order after `value` was chosen for the position at `offset`.
EFI_STATUS EditOrder(uint32_t index, size_t offset, uint16_t value, Bytes& order);
EFI_STATUS SaveOrder(uint32_t index, Bytes& order);
Bytes BuildDefaultLegacyOrder(ByteView storedDefault);
void SortLegacyOrderByBootOrder(Bytes& order);
// Tells the BBS priorities page how many devices its group has.
void PublishLegacyGroupSize();

// Passwords.
Bytes EncodeStoredPassword(std::u16string_view text, size_t width);
// Whether the password record takes no write until the next power-on, since a program has been started.
bool IsPasswordRecordLocked();
void ReadSelectedDriveSecurity(Bytes& value);

// The POST flow around a run of setup.
void EnsurePostScreen();
EFI_STATUS RunSetupForSendForm();
EFI_STATUS ShowSetup();
void SelectSetupVideoMode();

// The graphical pages. None of these does anything while there are none.
void AskToResetWithoutSaving();
void AskToSaveAndExit();
void AskToExitWithoutSaving();
void LeaveCurrentForm();
void BuildFormPage(uint16_t page);
void ShowFormPage(uint16_t page);
void DropFormPage(uint16_t page);
void RelinkFormPages();

}  // namespace upcall
