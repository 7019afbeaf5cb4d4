// The driver's side of the BrixSetupHelperProtocol.
#pragma once

// Handles HOOK_SETUP_ENTERED_LATE. Installs the protocol once, and announces it every time.
void InstallSetupHelperProtocol();
