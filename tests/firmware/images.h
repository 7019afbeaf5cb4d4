// Loading and starting images. The host cannot run a PE file, so an image's bytes name a function instead.
#pragma once

#include <functional>

#include "platform/base/bytes.h"
#include "platform/uefi/driver_model.h"

namespace sim {

struct Program {
  std::function<EFI_STATUS(EFI_HANDLE image)> entry;
  // EFI_SECURITY_VIOLATION leaves the image loaded but unable to start, as the standard says.
  EFI_STATUS loadStatus = EFI_SUCCESS;
  // A driver that starts successfully stays loaded; an application never does.
  bool isDriver = false;
};

// The bytes of an image file that, once loaded from a file system, a volume or memory, runs `program`.
Bytes MakeImage(Program program);

// A handle with Loaded Image on it, for calling a driver's entry point directly.
EFI_HANDLE CreateImageHandle(EFI_HANDLE device = nullptr, Bytes filePath = {});

// Images that LoadImage has loaded and that are still there.
size_t LoadedImageCount();

}  // namespace sim
