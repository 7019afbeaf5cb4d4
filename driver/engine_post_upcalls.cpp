// Joins the engine to the power-on flow and the text-mode interface.
#include "driver/graphical_setup.h"
#include "engine/browser/browser.h"
#include "engine/upcalls.h"
#include "engine/vars/cache.h"
#include "gui/runtime/screen_output.h"
#include "platform/base/scope.h"
#include "platform/uefi/console.h"
#include "post/boot/boot_order.h"
#include "post/boot/legacy_groups.h"
#include "post/boot/order_storage.h"
#include "post/flow/consoles.h"
#include "post/flow/default_handlers.h"
#include "post/flow/hot_keys.h"
#include "post/flow/post_flow.h"
#include "post/screens/post_screen.h"
#include "post/screens/version_strings.h"
#include "post/security/hdd_security.h"
#include "post/security/password_encoding.h"
#include "post/security/password_lock.h"
#include "textui/popups/message_box.h"
#include "textui/screen/console.h"

namespace upcall {

bool Confirm(const MessageBoxDescriptor& question) {
  return ShowDescriptorMessageBox(question, MESSAGE_BOX_YES_NO) == kMessageBoxConfirmed;
}

void MarkDisabledOrderEntries(uint32_t index, Bytes& order) { ::MarkDisabledOrderEntries(index, order); }

EFI_STATUS EditOrder(uint32_t index, size_t offset, uint16_t value, Bytes& order) {
  const auto edit = index == SETUP_VAR_BOOT_ORDER     ? SetBootOrderEntry
                    : index == SETUP_VAR_DRIVER_ORDER ? SetDriverOrderEntry
                                                      : SetBbsPriorityEntry;
  std::optional<Bytes> edited = edit(value, offset);
  if (!edited) return EFI_INVALID_PARAMETER;
  order = std::move(*edited);
  return EFI_SUCCESS;
}

EFI_STATUS SaveOrder(uint32_t index, Bytes& order) { return ::SaveOrder(index, order); }

Bytes BuildDefaultLegacyOrder(ByteView storedDefault) {
  return BuildDefaultLegacyDevOrder(storedDefault).value_or(Bytes());
}

void SortLegacyOrderByBootOrder(Bytes& order) { SortLegacyDevOrderByBootOrder(order); }

void PublishLegacyGroupSize() { PublishBbsGroupSize(); }

Bytes EncodeStoredPassword(std::u16string_view text, size_t width) { return EncodePasswordCopy(text, width); }

bool IsPasswordRecordLocked() { return ::IsPasswordRecordLocked(); }

void ReadSelectedDriveSecurity(Bytes& value) { ReadHddSecurityState(value, CurrentHddSecurityDrive); }

void EnsurePostScreen() {
  if (!PostScreenStarted) InitPostScreen();
}

EFI_STATUS RunSetupForSendForm() {
  RefreshSignOnStrings();
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
  // Setup uses up the request, but this run is not the one that the user asked for.
  const ScopedValue keepRequest(EnterSetupRequested, EnterSetupRequested);
  StopPostHotKeyTimer();
  return RunSetup();
}

EFI_STATUS ShowSetup() {
  StopPostTimer();
  RefreshVersionString();
  return RunGraphicalSetup();
}

void SelectSetupVideoMode() {
  if (GraphicsOutput) SelectGraphicsMode1024(GraphicsOutput);
}

}  // namespace upcall
