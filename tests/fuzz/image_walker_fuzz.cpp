// The search for the flash driver in an update image, which comes from a USB stick or a download.

#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "tests/firmware/firmware.h"
#include "update/image/image_walker.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::PowerOn();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView file(data, size);
  ByteView section;
  ImageWalker walker(settings::kSectionExtractionGuids, {.expandedBytes = size_t{8} << 20});
  if (!EFI_ERROR(walker.FindSectionInImage(FirmwareImageOf(file), &kFlashDriverFileGuid, EFI_SECTION_PE32, section))) {
    // What it found lies inside the file or inside what the walker expanded, and is one whole section.
    const auto extent = ReadSectionExtent(section);
    if (!extent || extent->size != section.size() || extent->type != EFI_SECTION_PE32) __builtin_trap();
  }
  ImageWalker sections(settings::kSectionExtractionGuids, {.expandedBytes = size_t{8} << 20});
  sections.FindSectionInImage(file, nullptr, EFI_SECTION_RAW, section);
  return 0;
}
