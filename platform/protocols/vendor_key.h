// Keys with their shift state and position. The console driver installs this on the console-input handle.
#pragma once

#include "platform/uefi/console.h"

// Positions on the keyboard, numbered as in the UEFI keyboard layouts. Each row runs on from its first key.
enum EFI_KEY : uint32_t {
  EfiKeyLCtrl = 0,
  EfiKeySpaceBar = 3,
  EfiKeyLeftArrow = 8,
  EfiKeyDownArrow = 9,
  EfiKeyRightArrow = 10,
  EfiKeyEnter = 13,
  EfiKeyB1 = 16,
  EfiKeyUpArrow = 27,
  EfiKeyCapsLock = 31,
  EfiKeyC1 = 32,
  EfiKeyTab = 48,
  EfiKeyD1 = 49,
  EfiKeyDel = 62,
  EfiKeyEnd = 63,
  EfiKeyPgDn = 64,
  EfiKeyE0 = 68,
  EfiKeyBackSpace = 81,
  EfiKeyIns = 82,
  EfiKeyHome = 83,
  EfiKeyPgUp = 84,
  EfiKeyNLck = 85,
  EfiKeyEsc = 89,
  EfiKeyF1 = 90,
  EfiKeySLck = 103,
};

// Begins like EFI_KEY_DATA.
struct TextKeyRecord {
  uint16_t scanCode = SCAN_NULL;
  char16_t unicodeChar = CHAR_NULL;
  uint32_t shiftState = 0;
  uint8_t toggleState = 0;
  uint32_t physicalKey = 0;  // An EFI_KEY.
  uint32_t reserved = 0;

  // Such a record only reports that a modifier changed, and counts as no key.
  constexpr bool IsModifierOnly() const {
    return (toggleState & EFI_KEY_STATE_EXPOSED) && scanCode == SCAN_NULL && unicodeChar == CHAR_NULL;
  }
};
static_assert(sizeof(TextKeyRecord) == 20 && offsetof(TextKeyRecord, toggleState) == 8);
static_assert(offsetof(TextKeyRecord, physicalKey) == 12 && offsetof(TextKeyRecord, reserved) == 16);

struct VendorKeyProtocol {
  static constexpr EFI_GUID kGuid = "0ADFB62D-FF74-484C-8944-F85C4BEA87A8"_guid;

  EFI_STATUS (*Reset)(VendorKeyProtocol* self, bool extendedVerification);
  // Never blocks: EFI_NOT_READY when no key is queued.
  EFI_STATUS (*ReadKey)(VendorKeyProtocol* self, TextKeyRecord* key);
  EFI_EVENT WaitForKey;
};
// The first members of the Text Input Ex protocol, in their places.
static_assert(offsetof(VendorKeyProtocol, ReadKey) == 8 && offsetof(VendorKeyProtocol, WaitForKey) == 16);
