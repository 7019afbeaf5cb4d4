// The board's policy drivers: what they are asked at power-on, boot and setup, and what they answer.
#pragma once

#include <array>
#include <deque>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/protocols/boot_policies.h"
#include "tests/firmware/firmware.h"

namespace sim {

struct BoardPolicies {
  // Each installs one protocol on a handle of its own.
  void InstallPostPoll();
  void InstallLegacyRegion();
  void InstallBootEvents();
  void InstallOsLoader();
  void InstallTpmSettings();
  void InstallDigest();
  void InstallAtaDevices();
  void InstallAll();

  size_t polls = 0;

  // The legacy BIOS region, below 1 MB, and what was copied into it.
  struct Copy {
    Bytes data;
    uint32_t alignment;
    size_t offset;
  };
  std::array<uint8_t, 0x10000> legacyRegion{};
  std::vector<Copy> copies;

  size_t beforeBoot = 0;
  size_t afterBoot = 0;

  OsLoaderRequest loaderRequest{};
  bool startLoader = true;
  size_t setupEntries = 0;

  TpmSettingsProtocol tpm{};

  size_t hashes = 0;

  // Linked as the storage driver links them; commands sent to each are kept by device index.
  std::deque<AtaDeviceRecord> ataDevices;
  struct Command {
    size_t device;
    AtaCommandBlock block;
  };
  std::vector<Command> ataCommands;
  // Adds a device whose security status is IDENTIFY word 128.
  AtaDeviceRecord& AddAtaDevice(uint16_t securityStatus, uint8_t capabilities = kAtaCapabilitySettingsPreservation,
                                uint16_t portMultiplierPort = 0);

 private:
  PostPollPolicyProtocol postPoll_{};
  LegacyRegionCopyProtocol legacy_{};
  BootEventPolicyProtocol events_{};
  OsLoaderPolicyProtocol loader_{};
  DigestProtocol digest_{};
  AtaDeviceListProtocol ata_{};
};

BoardPolicies& Policies();

}  // namespace sim
