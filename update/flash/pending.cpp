// The online update, which the flash utility already opens, until it is written.
// GAP: these definitions go when the online update lands.
#include "update/flash/online_entry.h"

bool CheckNetworkStackEnabled() { return false; }
void OpenOnlineUpdate() {}
