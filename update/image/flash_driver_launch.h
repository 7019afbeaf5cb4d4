// Starts the flash driver that a candidate image carries, in place of the running firmware's, and asks it whether it
// takes the image. The online update starts downloaded images through here too.
#pragma once

#include <optional>
#include <span>

#include "platform/base/bytes.h"
#include "platform/protocols/flash_driver.h"

// Where the signature of a capsule lies: in the gap between its header and its image.
struct [[gnu::packed]] ImageSignatureHeader {
  static constexpr uint32_t kMagic = 0x47495342;  // "BSIG"

  uint32_t magic;
  uint16_t size;  // of the signature that follows
};
static_assert(sizeof(ImageSignatureHeader) == 6);

// Checks an RSA PKCS #1 v1.5 signature with SHA-256 over the capsule header and the image, which is everything but the
// gap. `publicKey` is DER; without one every file passes. EFI_SECURITY_VIOLATION when it does not hold.
EFI_STATUS VerifyImageSignature(ByteView file, std::span<const uint8_t> publicKey);

// Finds the driver in the file, verifies the file first when the build has a key, puts the running driver aside and
// starts the new one. On failure the running driver is back.
EFI_STATUS LoadFlashDriverFromImage(ByteView file, std::span<const uint8_t> publicKey);
EFI_STATUS LoadFlashDriverFromImage(ByteView file);

// Takes away a driver that LoadFlashDriverFromImage started, and gives the running one its place again. Nothing
// happens when no driver was put aside.
void RestoreRunningFlashDriver();
// Whether a driver out of a candidate image is the one installed now.
bool IsCandidateFlashDriverRunning();

// The size of the image when the driver accepts it.
std::optional<size_t> CheckImageWithFlashDriver(ByteView image, FlashDriverProtocol& driver);
