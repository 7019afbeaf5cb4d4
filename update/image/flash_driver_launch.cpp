#include "update/image/flash_driver_launch.h"

#include <mbedtls/pk.h>
#include <mbedtls/sha256.h>

#include <vector>

#include "platform/base/protocol.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "platform/settings.h"
#include "update/image/image_walker.h"

namespace {

constexpr size_t kSha256Size = 32;

// The running firmware's driver while one out of a candidate image stands in for it.
struct SetAsideDriver {
  FlashDriverProtocol* running = nullptr;
  std::vector<EFI_HANDLE> handles;
  EFI_HANDLE candidate = nullptr;
  bool active = false;
};
SetAsideDriver SetAside;

void SetRunningDriverAside() {
  SetAside = {};
  SetAside.active = true;
  SetAside.running = LocateProtocol<FlashDriverProtocol>();
  if (!SetAside.running) return;
  for (EFI_HANDLE handle : LocateHandles<FlashDriverProtocol>()) {
    if (!EFI_ERROR(UninstallProtocol(handle, SetAside.running))) SetAside.handles.push_back(handle);
  }
}

}  // namespace

EFI_STATUS VerifyImageSignature(ByteView file, std::span<const uint8_t> publicKey) {
  if (publicKey.empty()) return EFI_SUCCESS;
  const std::optional<FirmwareCapsuleHeader> header = ReadCapsuleHeader(file);
  if (!header) return EFI_SECURITY_VIOLATION;
  const ByteView gap = file.subspan(sizeof *header, header->imageOffset - sizeof *header);
  const auto signature = ReadAt<ImageSignatureHeader>(gap);
  if (!signature || signature->magic != ImageSignatureHeader::kMagic ||
      !RangeFits(sizeof *signature, signature->size, gap.size())) {
    return EFI_SECURITY_VIOLATION;
  }

  uint8_t digest[kSha256Size];
  mbedtls_sha256_context sha;
  mbedtls_sha256_init(&sha);
  const bool hashed =
      mbedtls_sha256_starts_ret(&sha, false) == 0 &&
      mbedtls_sha256_update_ret(&sha, file.data(), sizeof *header) == 0 &&
      mbedtls_sha256_update_ret(&sha, file.data() + header->imageOffset, file.size() - header->imageOffset) == 0 &&
      mbedtls_sha256_finish_ret(&sha, digest) == 0;
  mbedtls_sha256_free(&sha);
  if (!hashed) return EFI_SECURITY_VIOLATION;

  mbedtls_pk_context key;
  mbedtls_pk_init(&key);
  const ScopeExit release([&] { mbedtls_pk_free(&key); });
  if (mbedtls_pk_parse_public_key(&key, publicKey.data(), publicKey.size()) != 0 ||
      !mbedtls_pk_can_do(&key, MBEDTLS_PK_RSA)) {
    return EFI_SECURITY_VIOLATION;
  }
  const uint8_t* bytes = gap.data() + sizeof *signature;
  const int verified = mbedtls_pk_verify(&key, MBEDTLS_MD_SHA256, digest, sizeof digest, bytes, signature->size);
  return verified == 0 ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
}

EFI_STATUS LoadFlashDriverFromImage(ByteView file) {
  return LoadFlashDriverFromImage(file, settings::kUpdatePublicKey);
}

EFI_STATUS LoadFlashDriverFromImage(ByteView file, std::span<const uint8_t> publicKey) {
  // Nothing of the file is parsed, let alone run, before it is known to come from the key's owner.
  RETURN_IF_ERROR(VerifyImageSignature(file, publicKey));

  ImageWalker walker(settings::kSectionExtractionGuids);
  ByteView section;
  RETURN_IF_ERROR(walker.FindSectionInImage(FirmwareImageOf(file), &kFlashDriverFileGuid, EFI_SECTION_PE32, section));
  const std::optional<SectionExtent> extent = ReadSectionExtent(section);
  const ByteView driver = section.subspan(extent->headerSize);

  // A driver of an earlier candidate is not the one to put aside.
  RestoreRunningFlashDriver();
  SetRunningDriverAside();

  EFI_HANDLE image = nullptr;
  EFI_STATUS status = gBS->LoadImage(false, gImageHandle, nullptr, driver.data(), driver.size(), &image);
  if (EFI_ERROR(status)) {
    // The image may be loaded though it must not run.
    if (status == EFI_SECURITY_VIOLATION && image) gBS->UnloadImage(image);
    RestoreRunningFlashDriver();
    return status;
  }
  status = gBS->StartImage(image, nullptr, nullptr);
  if (EFI_ERROR(status)) {
    RestoreRunningFlashDriver();
    return status;
  }
  SetAside.candidate = image;
  return EFI_SUCCESS;
}

void RestoreRunningFlashDriver() {
  if (!SetAside.active) return;
  for (EFI_HANDLE handle : LocateHandles<FlashDriverProtocol>()) {
    auto* installed = HandleProtocol<FlashDriverProtocol>(handle);
    if (installed && installed != SetAside.running) UninstallProtocol(handle, installed);
  }
  if (SetAside.candidate) gBS->UnloadImage(SetAside.candidate);
  // A handle that lost its last protocol is gone, and the driver then gets a new one.
  for (EFI_HANDLE handle : SetAside.handles) {
    if (EFI_ERROR(InstallProtocol(handle, SetAside.running))) InstallProtocol(SetAside.running);
  }
  SetAside = {};
}

bool IsCandidateFlashDriverRunning() { return SetAside.active && SetAside.candidate; }

std::optional<size_t> CheckImageWithFlashDriver(ByteView image, FlashDriverProtocol& driver) {
  if (!driver.data || !driver.data->mode) return std::nullopt;
  *driver.data->mode = kFlashModeUpdate;
  driver.data->imageSize = image.size();
  if (driver.Check(
          image.data(), [] {}, kFlashWholeImage) != 0)
    return std::nullopt;
  return image.size();
}
