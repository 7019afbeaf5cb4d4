// Loading and saving a board driver's settings profile on a USB drive.
#pragma once

#include "platform/protocols/setup_helper.h"

// Runs the file dialog until the user closes it. EFI_LOAD_ERROR, after a message, when there is no USB volume.
EFI_STATUS LaunchUserProfile(ProfileCallback callback);
