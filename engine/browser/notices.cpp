#include "engine/browser/notices.h"

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/protocol.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/console.h"

bool ShowEngineMessage(const std::u16string& title, const std::u16string& message) {
  const auto* postManager = LocateProtocol<PostManagerProtocol>();
  uint8_t answer = 0;
  if (postManager) postManager->DisplayMessageBox(title.c_str(), message.c_str(), MESSAGE_BOX_OK, &answer);
  return postManager;
}

void ShowSaveFailure() { ShowEngineMessage(LoadDriverString(STR_ERROR), LoadDriverString(STR_SAVE_INCOMPLETE)); }

void ShowUnrecoverableError(const char16_t* message) {
  constexpr uint64_t kSeconds = 20;
  const auto* postManager = LocateProtocol<PostManagerProtocol>();
  EFI_EVENT timer = nullptr;
  if (postManager && postManager->DisplayInfoBox(u" Unrecoverable Error", message, kSeconds, &timer) == EFI_SUCCESS)
    return;
  if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, message);
}
