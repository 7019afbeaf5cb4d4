// The flash utility: updates the firmware from an image file on a drive, and is the way into the online update. Its
// checks and its writing are shared with the online update.
#pragma once

#include <functional>
#include <string>

#include "platform/base/bytes.h"
#include "platform/protocols/flash_driver.h"
#include "platform/uefi/hii.h"

// Builds and shows its pages, and returns; the GUI's main loop then runs them. In a flash-update boot it first writes
// the image that was handed over. The result is that of clearing the request to open it after a reboot.
EFI_STATUS StartLumoFlash();

// Shows what the driver that was started from a candidate image says of it: model, version and date.
void ShowImageInfo(const FlashDriverData& data);
// The candidate's driver stands in for the running one only while its image is being looked at or written: this
// gives the running one its place again and shows its data in place of the candidate's.
void PutCandidateAway();

// Writes the image with the flash driver that was started from it, showing the progress. On failure `message` says
// why, the page is as before the write, and the keyboard works as before.
EFI_STATUS FlashFirmwareImage(ByteView image, std::u16string& message);

// Says on the online button whether the online update is connected.
void ShowOnlineConnection(bool connected);

// After a successful flash: tells the user and resets, at the latest after 5 seconds. Does not return.
[[noreturn]] void ResetAfterFlash();

// How the utility asks and tells. Message boxes unless a test answers instead.
struct LumoFlashPrompts {
  std::function<bool(std::u16string_view title, std::u16string_view message)> ask;
  std::function<void(std::u16string_view title, std::u16string_view message)> tell;
};
LumoFlashPrompts& GetLumoFlashPrompts();

// Asks whether to write an image. What was typed or clicked before the question, while the image was read, checked
// or downloaded, is dropped first: only a key pressed with the question on the screen answers it.
bool AskToFlash(std::u16string_view title, std::u16string_view message);
// Tells how slow work ended: a read, a check, a download or a write. What was typed or clicked during it is dropped
// first, as for `AskToFlash`, so that an early Enter neither closes the notice unread nor acts on the page after it.
void TellAfterWork(std::u16string_view title, std::u16string_view message);
