// An optional driver that draws the power-on popups and prompts in the place of the text-mode ones.
#pragma once

#include "platform/protocols/post_manager.h"
#include "platform/uefi/services.h"

// The variables of ours that the delegate reads and writes in place. Each is given by its address, as the `first` or
// the `second` argument of ShareItem.
enum class SharedItem : uint32_t {
  kHiiHandle = 0,                 // first: EFI_HII_HANDLE
  kLanguages = 3,                 // first: const SharedLanguage*; second: their number, uint64_t
  kGraphicsOutput = 4,            // first: EFI_GRAPHICS_OUTPUT_PROTOCOL*
  kPostStatus = 5,                // second: uint64_t
  kLogoShown = 6,                 // second: bool
  kPostFlags = 7,                 // second: SharedPostFlags
  kBootOrderDisabledValue = 8,    // second: uint16_t
  kDriverOrderDisabledValue = 9,  // second: uint16_t
  kBgrtTable = 12,                // second: the address of the installed table
  kBgrtTableKey = 13,             // second: size_t
};

struct SharedLanguage {
  const char* code;
  const char16_t* wideCode;
  const char16_t* name;
  uint16_t token;
};

struct SharedPostFlags {
  uint8_t reserved0[2];
  bool postScreenStarted;
  uint8_t reserved1;
};
static_assert(sizeof(SharedPostFlags) == 4);

enum class PasswordCheck : uint32_t { kBoot = 0, kSetup = 1 };

struct PostScreenDelegateProtocol {
  static constexpr EFI_GUID kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  decltype(PostManagerProtocol::DisplayMessageBox) DisplayMessageBox;
  decltype(PostManagerProtocol::InitProgressBar) InitProgressBar;
  decltype(PostManagerProtocol::AdvanceProgressBar) AdvanceProgressBar;
  void* Reserved0;
  decltype(PostManagerProtocol::DisplayInfoBox) DisplayInfoBox;
  decltype(PostManagerProtocol::DisplayPostMenu) DisplayPostMenu;
  decltype(PostManagerProtocol::DisplayMessageBoxEx) DisplayMessageBoxEx;
  decltype(PostManagerProtocol::DisplayProgressBox) DisplayProgressBox;
  decltype(PostManagerProtocol::DisplayTextBox) DisplayTextBox;
  EFI_STATUS (*ReadPasswordField)(char16_t* buffer, uint64_t length, uint64_t column, uint64_t row, uint64_t* timeout);
  void (*DrawPromptFrame)(uint16_t token, uint64_t width, uint64_t* column, uint64_t* row);
  void (*ShowPromptLine)(uint64_t width, uint16_t token, uint64_t column, uint64_t row, bool wait);
  EFI_STATUS (*Initialize)(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);
  void* Reserved1;
  EFI_STATUS (*ShareItem)(SharedItem item, bool inPlace, void* first, void* second);
  // Returns the access level that the user has earned: 0 none, 1 user, 2 administrator.
  uint32_t (*CheckPassword)(PasswordCheck check, uint64_t* attempts, uint64_t* timeout);
};
static_assert(sizeof(PostScreenDelegateProtocol) == 16 * sizeof(void*));
