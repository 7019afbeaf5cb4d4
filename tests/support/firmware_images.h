// Builds firmware images for tests, in the layout that tools/volume.py and tools/capsule.py write.
#pragma once

#include <span>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/uefi/firmware_volume.h"

namespace test {

Bytes Section(uint8_t type, ByteView body);
// A section with the 8-byte header of large sections, whatever its size.
Bytes LargeSection(uint8_t type, ByteView body);
Bytes CompressionSection(uint8_t compressionType, uint32_t expandedSize, ByteView data);
Bytes GuidedSection(const EFI_GUID& guid, ByteView data);
// A large file has a 32-byte header with a 64-bit size, whatever its size.
Bytes File(const EFI_GUID& name, uint8_t type, std::span<const Bytes> sections, bool large = false);
Bytes Volume(std::span<const Bytes> files);
// A volume that holds `inner` as a volume image file, its section wrapped by `wrap`.
Bytes NestedVolume(ByteView inner, Bytes (*wrap)(ByteView section) = nullptr);
// Header, the gap (a signature or zeros) and the image.
Bytes Capsule(ByteView image, ByteView gap = {});
// The header bytes and the image: what a signature covers.
Bytes SignedPart(ByteView capsule);
// The gap of a capsule that carries `signature`, as VerifyImageSignature reads it.
Bytes SignatureGap(ByteView signature);
// PKCS #1 v1.5 with SHA-256, with a DER private key.
Bytes Sign(ByteView data, ByteView privateKey);
// A capsule of `image` signed with a 1024-bit DER private key, as tools/capsule.py signs one.
Bytes SignedCapsule(ByteView image, ByteView privateKey);

// The volume of an image whose flash driver runs `driver`, the bytes of a simulated image.
Bytes ImageWithDriver(ByteView driver);

}  // namespace test
