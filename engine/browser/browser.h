// The form browser as the rest of the firmware sees it, and the one door into setup.
#pragma once

#include "platform/uefi/hii.h"

inline bool SetupRunning = false;

extern EFI_FORM_BROWSER2_PROTOCOL FormBrowserProtocol;

// Runs the graphical setup, for the POST flow and for SendForm.
EFI_STATUS RunSetup();

// Tells the board and asks for the setup password. Does its work once per boot.
void PrepareSetupEntry();

// Carries out what a driver's callback asked for.
void HandleActionRequest(EFI_BROWSER_ACTION_REQUEST request);

// Releases everything that the browser built, and returns the status it was given.
EFI_STATUS BrowserTeardown(EFI_STATUS status);
