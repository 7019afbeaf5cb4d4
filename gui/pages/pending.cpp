// Pages and board features that the shell already reaches, until they are written.
// GAP: each definition here goes when its page lands.
#include "gui/pages/dialogs/user_profile.h"
#include "platform/uefi/types.h"

EFI_STATUS LaunchUserProfile(ProfileCallback) { return EFI_UNSUPPORTED; }
