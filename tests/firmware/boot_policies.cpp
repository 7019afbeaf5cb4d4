#include "tests/firmware/boot_policies.h"

#include <mbedtls/sha256.h>

#include <cstring>

#include "platform/base/protocol.h"

namespace sim {

BoardPolicies& Policies() { return Immortal<BoardPolicies>(); }

void BoardPolicies::InstallPostPoll() {
  postPoll_.Poll = [](PostPollPolicyProtocol*, uint64_t) {
    ++Policies().polls;
    return EFI_SUCCESS;
  };
  InstallProtocol(&postPoll_);
}

void BoardPolicies::InstallLegacyRegion() {
  legacy_.Copy = [](const void* data, uint32_t alignment, uint32_t size, void** copy) {
    BoardPolicies& policies = Policies();
    size_t offset = policies.copies.empty() ? 0 : policies.copies.back().offset + policies.copies.back().data.size();
    offset = (offset + alignment - 1) / alignment * alignment;
    if (offset + size > policies.legacyRegion.size()) return EFI_OUT_OF_RESOURCES;
    std::memcpy(policies.legacyRegion.data() + offset, data, size);
    policies.copies.push_back({CopyOf(ViewBytes(data, size)), alignment, offset});
    if (copy) *copy = policies.legacyRegion.data() + offset;
    return EFI_SUCCESS;
  };
  InstallProtocol(&legacy_);
}

void BoardPolicies::InstallBootEvents() {
  events_.BeforeBoot = [] {
    ++Policies().beforeBoot;
    return EFI_SUCCESS;
  };
  events_.AfterBoot = [] {
    ++Policies().afterBoot;
    return EFI_SUCCESS;
  };
  InstallProtocol(&events_);
}

void BoardPolicies::InstallOsLoader() {
  loader_.AtSetupEntry = [] {
    ++Policies().setupEntries;
    return EFI_SUCCESS;
  };
  loader_.ShouldStart = [] { return Policies().startLoader; };
  loader_.GetRequest = [](OsLoaderRequest* request) {
    for (uint8_t byte : BytesOf(*request)) {
      if (byte != 0) Violation("the loader request was handed over with something in it");
    }
    *request = Policies().loaderRequest;
    return EFI_SUCCESS;
  };
  InstallProtocol(&loader_);
}

void BoardPolicies::InstallTpmSettings() { InstallProtocol(&tpm); }

void BoardPolicies::InstallDigest() {
  digest_.Hash = [](DigestProtocol*, const EFI_GUID* algorithm, uint64_t count, const uint8_t** data,
                    const uint64_t* sizes, uint8_t* digest) {
    if (*algorithm != EFI_HASH_ALGORITHM_SHA256_GUID) return EFI_UNSUPPORTED;
    ++Policies().hashes;
    mbedtls_sha256_context context;
    mbedtls_sha256_init(&context);
    mbedtls_sha256_starts_ret(&context, false);
    for (uint64_t index = 0; index < count; ++index) mbedtls_sha256_update_ret(&context, data[index], sizes[index]);
    mbedtls_sha256_finish_ret(&context, digest);
    mbedtls_sha256_free(&context);
    return EFI_SUCCESS;
  };
  InstallProtocol(&digest_);
}

AtaDeviceRecord& BoardPolicies::AddAtaDevice(uint16_t securityStatus, uint8_t capabilities,
                                             uint16_t portMultiplierPort) {
  AtaDeviceRecord& device = ataDevices.emplace_back();
  std::memset(&device, 0, sizeof device);
  device.securityStatus = securityStatus;
  device.capabilities = capabilities;
  device.portMultiplierPort = portMultiplierPort;
  // Each links to the one before, so the list starts at the newest.
  device.next = ata_.devices;
  ata_.devices = &device.next;
  return device;
}

void BoardPolicies::InstallAtaDevices() {
  ata_.SendCommand = [](AtaDeviceRecord* device, AtaCommandBlock* command) {
    BoardPolicies& policies = Policies();
    for (size_t index = 0; index < policies.ataDevices.size(); ++index) {
      if (&policies.ataDevices[index] != device) continue;
      policies.ataCommands.push_back({index, *command});
      return EFI_SUCCESS;
    }
    Violation("an ATA command for a device that the list does not hold");
  };
  InstallProtocol(&ata_);
}

void BoardPolicies::InstallAll() {
  InstallPostPoll();
  InstallLegacyRegion();
  InstallBootEvents();
  InstallOsLoader();
  InstallTpmSettings();
  InstallDigest();
  InstallAtaDevices();
}

}  // namespace sim
