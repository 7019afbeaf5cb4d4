#include "post/boot/boot_popup.h"

#include "engine/browser/browser.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "post/boot/boot_menu.h"
#include "post/boot/launch.h"
#include "post/flow/boot_flow.h"
#include "post/flow/post_flow.h"
#include "textui/app/layout.h"
#include "textui/screen/screen_buffer.h"

std::vector<std::u16string> BootMenuEntries;

namespace {

// Tells other drivers that the boot menu was opened; only this value counts.
constexpr VariableId kBbsPopupCalledId{u"BbsPopupCalled", "B540A530-6978-4DA7-91CB-7207D764D262"_guid};
constexpr uint32_t kBbsPopupCalledMark = 0x55AA55AA;

}  // namespace

EFI_STATUS PrepareBootPopup() {
  PrepareSetupEntry();
  PublishBootMenuCount();
  RETURN_IF_ERROR(SetupVarCacheLoad(&StdDefaultsCache));
  SetTextLayout(kWideLayout);
  BootMenuEntries.clear();
  while (std::optional name = GetBootMenuEntryName(BootMenuEntries.size())) BootMenuEntries.push_back(std::move(*name));
  return EFI_SUCCESS;
}

void ChooseBootMenuEntry(decltype(PostManagerProtocol::DisplayPostMenu) displayMenu) {
  std::vector<PostMenuItem> items;
  for (const std::u16string& name : BootMenuEntries) {
    const bool shown = !IsBootMenuEntryHidden(items.size()) && !IsBootMenuEntryDisabled(items.size(), false);
    items.push_back({.token = shown ? SharedHiiString(DriverHiiHandle, name) : PostMenuItem::kHiddenToken});
  }
  items.push_back({.token = STR_ENTER_SETUP});

  BootPopupSelectionIndex = 0;
  uint16_t selection = 0;
  const EFI_STATUS status = displayMenu(DriverHiiHandle, STR_SELECT_BOOT_DEVICE, STR_BOOT_MENU_LEGEND, items.data(),
                                        static_cast<uint16_t>(items.size()), &selection);
  if (status == EFI_ABORTED) HookBeforeBoot();
  if (EFI_ERROR(status)) return;
  if (selection < BootMenuEntries.size()) {
    BootPopupSelectionIndex = selection;
  } else {
    EnterSetupRequested = true;
  }
}

EFI_STATUS RunBootMenuPopup() {
  auto* manager = LocateProtocol<PostManagerProtocol>();
  if (!manager) return EFI_NOT_FOUND;
  ClearScreen();
  ApplyTextLayout();
  ChooseBootMenuEntry(manager->DisplayPostMenu);
  CurrentBootFlow = BootFlowCode::kNormal;
  return WriteBootFlowVariable(CurrentBootFlow);
}

void BootPopupSelectionHook() {
  WriteVariableAs(kBbsPopupCalledId, kVolatileBootOnly, kBbsPopupCalledMark);
  BootPopupSelection();
}

// Esc chooses the first entry, which may be one that no menu shows.
void BootPopupSelection() {
  if (EnterSetupRequested) return;
  if (!IsBootMenuEntryHidden(BootPopupSelectionIndex)) BootMenuEntryLaunch(BootPopupSelectionIndex);
  for (size_t entry = 0; entry < BootMenuEntries.size(); ++entry) {
    if (entry == BootPopupSelectionIndex || IsBootMenuEntryHidden(entry) || IsBootMenuEntryDisabled(entry, false))
      continue;
    BootMenuEntryLaunch(entry);
  }
}
