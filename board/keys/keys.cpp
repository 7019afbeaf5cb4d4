// The key driver: the console's keys, and those of the on-screen keyboard, as VendorKeyProtocol records.

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string_view>

#include "board/entries.h"
#include "board/key_injection.h"
#include "platform/base/event.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/vendor_key.h"

namespace board {
namespace {

constexpr size_t kInjectedKeyLimit = 32;

// Neighbouring keys of the US layout, and what they type without and with Shift.
struct KeyRow {
  EFI_KEY first;
  std::u16string_view plain;
  std::u16string_view shifted;
};
constexpr KeyRow kKeyRows[] = {
    {EfiKeyE0, u"`1234567890-=\b", u"~!@#$%^&*()_+"},
    {EfiKeyTab, u"\tqwertyuiop[]\\", u"\tQWERTYUIOP{}|"},
    {EfiKeyC1, u"asdfghjkl;'", u"ASDFGHJKL:\""},
    {EfiKeyB1, u"zxcvbnm,./", u"ZXCVBNM<>?"},
    {EfiKeySpaceBar, u" ", u""},
    {EfiKeyEnter, u"\r", u""},
};

// By scan code, from SCAN_UP.
constexpr std::array kNavigationKeys = {EfiKeyUpArrow, EfiKeyDownArrow, EfiKeyRightArrow, EfiKeyLeftArrow, EfiKeyHome,
                                        EfiKeyEnd,     EfiKeyIns,       EfiKeyDel,        EfiKeyPgUp,      EfiKeyPgDn};

EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* console;
std::deque<EFI_INPUT_KEY> injectedKeys;

// The console does not say where a key is, so this works back from what it typed.
uint32_t PhysicalKey(EFI_INPUT_KEY key) {
  if (key.ScanCode >= SCAN_UP && key.ScanCode <= SCAN_PAGE_DOWN) return kNavigationKeys[key.ScanCode - SCAN_UP];
  if (key.ScanCode >= SCAN_F1 && key.ScanCode <= SCAN_F12) return EfiKeyF1 + (key.ScanCode - SCAN_F1);
  if (key.ScanCode == SCAN_ESC) return EfiKeyEsc;
  for (const KeyRow& row : kKeyRows) {
    const size_t column = std::min(row.plain.find(key.UnicodeChar), row.shifted.find(key.UnicodeChar));
    if (column != row.plain.npos) return row.first + column;
  }
  return 0;
}

TextKeyRecord ToRecord(const EFI_KEY_DATA& data) {
  TextKeyRecord record{data.Key.ScanCode, data.Key.UnicodeChar, data.KeyState.KeyShiftState,
                       data.KeyState.KeyToggleState, PhysicalKey(data.Key)};
  // Shift has done its work in choosing the character; left set, it would make the key look like a combination.
  if (record.unicodeChar >= u' ') record.shiftState &= ~(EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED);
  return record;
}

EFI_STATUS Reset(VendorKeyProtocol*, bool extendedVerification) {
  ScopedTpl lock(TPL_NOTIFY);
  injectedKeys.clear();
  return console->Reset(console, extendedVerification);
}

std::optional<EFI_INPUT_KEY> TakeInjectedKey() {
  ScopedTpl lock(TPL_NOTIFY);
  if (injectedKeys.empty()) return std::nullopt;
  const EFI_INPUT_KEY key = injectedKeys.front();
  injectedKeys.pop_front();
  return key;
}

EFI_STATUS ReadKey(VendorKeyProtocol*, TextKeyRecord* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  EFI_KEY_DATA data{{}, {EFI_SHIFT_STATE_VALID, EFI_TOGGLE_STATE_VALID}};
  if (const std::optional<EFI_INPUT_KEY> injected = TakeInjectedKey()) {
    data.Key = *injected;
  } else {
    // Readers take one key and drop the rest, so a report of Shift alone would cost them the letter after it.
    do RETURN_IF_ERROR(console->ReadKeyStrokeEx(console, &data));
    while (data.Key == EFI_INPUT_KEY{});
  }
  *key = ToRecord(data);
  return EFI_SUCCESS;
}

void CheckForKey(EFI_EVENT event, void*) {
  if (!injectedKeys.empty() || gBS->CheckEvent(console->WaitForKeyEx) == EFI_SUCCESS) gBS->SignalEvent(event);
}

bool IsKeyboardLocked() {
  auto* control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  EFI_CONSOLE_CONTROL_SCREEN_MODE mode;
  bool locked = false;
  if (control) control->GetMode(control, &mode, nullptr, &locked);
  return locked;
}

EFI_STATUS PushKey(EFI_INPUT_KEY key) {
  if (IsKeyboardLocked()) return EFI_ACCESS_DENIED;
  ScopedTpl lock(TPL_NOTIFY);
  if (injectedKeys.size() == kInjectedKeyLimit) return EFI_OUT_OF_RESOURCES;
  injectedKeys.push_back(key);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS KeysEntry(EFI_HANDLE, EFI_SYSTEM_TABLE* system) {
  static VendorKeyProtocol keys{Reset, ReadKey};
  static constexpr KeyInjectionProtocol kInjection{PushKey};

  console = HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(system->ConsoleInHandle);
  if (!console) return EFI_UNSUPPORTED;
  RETURN_IF_ERROR(gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, CheckForKey, nullptr, &keys.WaitForKey));
  RETURN_IF_ERROR(InstallProtocol(system->ConsoleInHandle, &keys));
  return InstallProtocol(&kInjection);
}

}  // namespace board
