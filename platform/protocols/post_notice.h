// An optional driver with something to tell the user before the hot-key wait, such as a failed fan or a lost clock.
#pragma once

#include "platform/uefi/types.h"

struct PostNoticeProtocol {
  static constexpr EFI_GUID kGuid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;

  // A result of ShowNotice that means the same as setting `enterSetup` to 1.
  static constexpr EFI_STATUS kEnterSetup = 0x88000001;

  uint8_t Reserved0;
  uint8_t NoticePending;  // a fast boot drops this kind
  uint8_t UrgentNoticePending;
  EFI_STATUS (*ShowNotice)(uint8_t* enterSetup);
  void* Reserved1[2];
  void (*Prepare)();
};
static_assert(offsetof(PostNoticeProtocol, ShowNotice) == 8 && offsetof(PostNoticeProtocol, Prepare) == 32);

struct PostNoticeGateProtocol {
  static constexpr EFI_GUID kGuid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  // EFI_SUCCESS when the notice may be shown.
  EFI_STATUS (*MayShow)(PostNoticeProtocol* notice);
};

struct CmosFailFlags {
  static constexpr const char16_t* kName = u"CMOSfailflag";
  static constexpr EFI_GUID kGuid = "C89DC9C7-5105-472C-A743-B1621E142B41"_guid;

  uint8_t failed;
  uint8_t noticePending;
};
