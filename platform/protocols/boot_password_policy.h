// Lets a board skip the user password at power-on. Without the protocol, it is always asked for.
#pragma once

#include "platform/uefi/types.h"

struct BootPasswordPolicyProtocol {
  static constexpr EFI_GUID kGuid = "0302CB4F-AF05-4A16-99A9-31ADCF870890"_guid;

  uint8_t SkipCheck;
  uint8_t Reserved[68];
  uint8_t ForceCheck;  // 1 overrides SkipCheck
};
static_assert(offsetof(BootPasswordPolicyProtocol, ForceCheck) == 69);

// One byte. Anything but zero overrides SkipCheck too.
inline constexpr const char16_t* kCheckUserPasswordName = u"CheckUserPSW";
inline constexpr EFI_GUID kCheckUserPasswordGuid = "EF08280A-BC68-491B-AB3B-592562DAE583"_guid;
