// What the flash utility needs of the online update, which it opens.
#pragma once

// Whether the network stack is on, so that an image can be downloaded.
bool CheckNetworkStackEnabled();
// Opens the online update over the flash utility.
void OpenOnlineUpdate();
