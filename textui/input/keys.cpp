#include "textui/input/keys.h"

#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/vendor_key.h"

namespace {

constexpr size_t kKeyWaitMilliseconds = 50;
constexpr size_t kPollMicroseconds = 1000;

// A prompt may run inside a console notification, where WaitForEvent is not allowed.
bool MayWaitForEvents() { return CurrentTpl() == TPL_APPLICATION; }

}  // namespace

EFI_STATUS ReadKey(TextKeyRecord& key) {
  auto* keyboard = HandleProtocol<VendorKeyProtocol>(gST->ConsoleInHandle);
  if (!keyboard) return EFI_UNSUPPORTED;
  RETURN_IF_ERROR(keyboard->ReadKey(keyboard, &key));
  return key.IsModifierOnly() ? EFI_NOT_READY : EFI_SUCCESS;
}

EFI_STATUS ReadFirstKey(TextKeyRecord& key) {
  RETURN_IF_ERROR(ReadKey(key));
  TextKeyRecord dropped;
  while (!EFI_ERROR(ReadKey(dropped))) continue;
  return EFI_SUCCESS;
}

EFI_STATUS ReadKeyWithTimeout(TextKeyRecord& key) {
  auto* keyboard = HandleProtocol<VendorKeyProtocol>(gST->ConsoleInHandle);
  if (!keyboard || !MayWaitForEvents()) {
    EFI_STATUS status = ReadFirstKey(key);
    for (size_t waited = 0; EFI_ERROR(status) && waited < kKeyWaitMilliseconds; ++waited) {
      gBS->Stall(kPollMicroseconds);
      status = ReadFirstKey(key);
    }
    return status;
  }

  Event timer;
  RETURN_IF_ERROR(timer.StartTimer(TimerRelative, Milliseconds(kKeyWaitMilliseconds)));
  EFI_EVENT events[] = {keyboard->WaitForKey, timer.Get()};
  size_t signalled = 0;
  RETURN_IF_ERROR(gBS->WaitForEvent(std::size(events), events, &signalled));
  return signalled == 0 ? ReadFirstKey(key) : EFI_NOT_READY;
}

void WaitUntilKeyIsPending() {
  size_t signalled = 0;
  if (gST->ConIn && MayWaitForEvents() && !EFI_ERROR(gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &signalled))) return;
  gBS->Stall(kPollMicroseconds);
}

EFI_INPUT_KEY WaitForKeyStroke() {
  EFI_INPUT_KEY key{};
  while (!gST->ConIn || EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key))) WaitUntilKeyIsPending();
  return key;
}

void DropPendingKeys() {
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
}

bool ShiftStateMatches(uint32_t actual, uint32_t pattern) {
  uint32_t ignored = EFI_SHIFT_STATE_VALID;
  for (const uint32_t pair : {kEitherShift, kEitherControl, kEitherAlt, kEitherLogo}) {
    if ((pattern & pair) == pair && (actual & pair)) ignored |= pair;
  }
  return (actual & ~ignored) == (pattern & ~ignored);
}

bool KeyMatches(const TextKeyRecord& key, const PostHotKey& pattern) {
  return key.scanCode == pattern.scanCode && key.unicodeChar == pattern.unicodeChar &&
         ShiftStateMatches(key.shiftState, pattern.shiftState);
}
