// Calling the drivers that own interactive questions.
#pragma once

#include <cstdint>
#include <span>

#include "engine/setup/setup_data.h"

enum CALLBACK_REQUEST : uint32_t {
  CALLBACK_REQUEST_CHANGE = 1,  // CHANGING, then CHANGED
  CALLBACK_REQUEST_RETRIEVE = 2,
  CALLBACK_REQUEST_FORM_OPEN = 3,
  CALLBACK_REQUEST_FORM_CLOSE = 4,
  CALLBACK_REQUEST_DEFAULT_STANDARD = 0x1000,
  CALLBACK_REQUEST_DEFAULT_MANUFACTURING = 0x1001,
};

// BrowserCallback answers only while one of these is set.
inline bool DriverCallbackActive = false;
inline bool ConfigRoutingActive = false;
// The driver asked to discard its form, so the value that its callback left is not stored.
inline bool DiscardRequested = false;

// An edit of an interactive question goes: SnapshotControlValue, write the cache, InvokeControlCallback. The driver
// then sees the new value while the cache holds the old one, which stays if it refuses. Null drops the snapshot.
void SnapshotControlValue(const ControlRecord* control);
// Keeps the plain text of a password, as UTF-16, for the next callback.
void SnapshotValueBuffer(const ControlRecord& control, std::span<const uint8_t> value);

// Hands the question's value to its driver, stores what the driver leaves, and carries out its action request.
EFI_STATUS InvokeControlCallback(const ControlRecord& control, CALLBACK_REQUEST request);
// One CHANGING with the control's prompt token as the value, for periodic actions.
EFI_STATUS InvokeControlCallbackWithPrompt(const ControlRecord& control);
void RunAllControlCallbacks(CALLBACK_REQUEST request);

// One CHANGED whose answer is ignored.
EFI_STATUS NotifyQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, uint64_t value);
// The same with the address of a special store's record, in its stored form, as the value.
EFI_STATUS NotifyQuestionChanged(EFI_HII_HANDLE handle, uint16_t questionId, const SetupVariableRecord& store);

// Routes the configuration string of an ACTION, if it has one.
EFI_STATUS RouteActionConfig(const ControlRecord& control);
