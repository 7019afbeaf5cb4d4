// The menu from which the user picks a device for this one boot.
#pragma once

#include <string>
#include <vector>

#include "platform/protocols/post_manager.h"

// The names of the boot menu's entries, by entry.
extern std::vector<std::u16string> BootMenuEntries;
inline uint16_t BootPopupSelectionIndex = 0;

// Asks for the setup password, and fills BootMenuEntries.
EFI_STATUS PrepareBootPopup();

// Offers the entries and "Enter Setup" in a menu. Sets BootPopupSelectionIndex or EnterSetupRequested; when the user
// leaves the menu, entry 0 is chosen and HOOK_BEFORE_BOOT raised.
void ChooseBootMenuEntry(decltype(PostManagerProtocol::DisplayPostMenu) displayMenu);

// The handler and the default of HOOK_SHOW_BOOT_POPUP.
EFI_STATUS RunBootMenuPopup();
void RunTextBootPopup();

// The handler and the default of HOOK_BOOT_POPUP_SELECTION: boots the chosen entry, then the other enabled ones.
void BootPopupSelectionHook();
void BootPopupSelection();
