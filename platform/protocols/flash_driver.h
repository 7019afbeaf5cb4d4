// The driver that writes the flash. Every firmware image carries its own, so that an update is always written by code
// that knows the image; setup finds it in the candidate image and starts it before checking or writing anything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/types.h"

// The name of the file in an image's firmware volume that holds the driver.
inline constexpr EFI_GUID kFlashDriverFileGuid = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// Asked for before every check and every write.
inline constexpr uint32_t kFlashModeUpdate = 0x40101;
// The argument of `Check` and `Flash`: the whole image, main block and boot block alike.
inline constexpr uint32_t kFlashWholeImage = 16;

// What the driver tells about the image that it came with, and how far a write has got. Texts are ASCII.
struct [[gnu::packed]] FlashDriverData {
  uint8_t reserved0[25];
  const char* versionMajor;  // "22" of version 2202
  const char* versionMinor;  // "02"
  uint64_t imageSize;        // set by the caller: the bytes of the image given to `Check` or `Flash`
  const char* date;          // MM/DD/YYYY
  uint8_t reserved2[4];
  uint32_t* mode;       // set to kFlashModeUpdate by the caller
  uint32_t* counter;    // counts down to 0 while `Flash` runs
  const char* model;    // the board that the image is for
  const char* message;  // why the last `Flash` failed
};
static_assert(offsetof(FlashDriverData, versionMajor) == 25);
static_assert(offsetof(FlashDriverData, versionMinor) == 33);
static_assert(offsetof(FlashDriverData, imageSize) == 41);
static_assert(offsetof(FlashDriverData, date) == 49);
static_assert(offsetof(FlashDriverData, mode) == 61);
static_assert(offsetof(FlashDriverData, counter) == 69);
static_assert(offsetof(FlashDriverData, model) == 77);
static_assert(offsetof(FlashDriverData, message) == 85);

using FlashProgress = void (*)();

struct FlashDriverProtocol {
  static constexpr EFI_GUID kGuid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;

  void* reserved;
  FlashDriverData* data;
  // Both return 0 on success. The image is the whole update file as read, capsule header included; its size is in
  // `data->imageSize`.
  uint32_t (*Flash)(const void* image, FlashProgress progress, uint32_t argument);
  uint32_t (*Check)(const void* image, FlashProgress progress, uint32_t argument);
};

// The board that the machine is, as its running firmware knows it. The first flash driver to start installs it and it
// stays, so that a driver out of a candidate image can compare the board with its own.
struct BoardIdentityProtocol {
  static constexpr EFI_GUID kGuid = "4C2B1E7A-93D5-4F60-A8B1-6E0D72C3F915"_guid;

  const char* model;
};
