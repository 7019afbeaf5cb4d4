// What the flash utility needs before it opens: the driver's own strings and the board's flash driver; and the
// images that it is offered.
#pragma once

#include <gtest/gtest.h>

#include "board/entries.h"
#include "engine/strings/hii_protocols.h"
#include "generated/test_signing_key.h"
#include "tests/firmware/images.h"
#include "tests/firmware/volume.h"
#include "tests/support/firmware_images.h"

// Publishes the strings as the driver's image would bring them, and starts the flash driver.
inline void StartFlashUtilityParts() {
  EXPECT_EQ(LocateHiiProtocols(), EFI_SUCCESS);
  static const Bytes strings = sim::ReadHostFile(BRIX_GENERATED_DIR "/strings.hii");
  HiiDatabase->NewPackageList(HiiDatabase, reinterpret_cast<const EFI_HII_PACKAGE_LIST_HEADER*>(strings.data()),
                              nullptr, &DriverHiiHandle);
  EXPECT_EQ(board::FlashDriverEntry(nullptr, gST), EFI_SUCCESS);
}

// The board's flash driver as an update image carries it.
inline Bytes BoardDriver() {
  return sim::MakeImage(
      {.entry = [](EFI_HANDLE image) { return board::FlashDriverEntry(image, gST); }, .isDriver = true});
}

// Signed with the key that the test build trusts.
inline Bytes SignedCapsule(ByteView image) { return test::SignedCapsule(image, kTestSigningKeyDer); }
