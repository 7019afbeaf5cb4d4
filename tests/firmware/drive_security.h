// The drive-security driver: ATA drives that a user or master password locks, each with its password protocol.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/protocols/hdd_password.h"
#include "tests/firmware/firmware.h"

namespace sim {

class SecureDrive {
 public:
  using Password = std::array<uint8_t, kHddPasswordBytes>;

  struct Options {
    std::u16string model = u"SIM SATA SSD 512GB                      ";
    HDD_BUS_INTERFACE_TYPE bus = HDD_BUS_AHCI;
    uint32_t port = 0;
    bool masterAllowed = true;
    bool frozen = false;
  };

  // Installs the drive's device path, and the password protocol; DriveSecurityReady() announces them.
  static SecureDrive& Attach(Options options);
  static SecureDrive& Attach() { return Attach(Options{}); }
  // Pulls the drive out.
  void Detach();

  // Sets the passwords, as the drive would get them, and leaves it unlocked.
  void Protect(std::string_view user, std::optional<std::string_view> master = std::nullopt);
  // The same, and locks it, as after a power cycle.
  void Lock(std::string_view user, std::optional<std::string_view> master = std::nullopt);
  static Password AsSent(std::string_view text);
  // As if so many wrong passwords had been tried since the drive was powered on.
  void CountFailures(size_t failures) { failures_ = failures; }

  EFI_HANDLE Handle() const { return handle_; }
  const HddPasswordProtocol& Protocol() const { return protocol_; }
  bool Locked() const { return locked_; }
  bool Enabled() const { return user_.has_value(); }
  const std::optional<Password>& UserPassword() const { return user_; }

  struct Attempt {
    uint16_t master;
    Password password;
  };
  // Every UnlockPassword, in order.
  std::vector<Attempt> unlocks;
  size_t preBoots = 0;

 private:
  static SecureDrive& Of(HddPasswordProtocol* self);
  EFI_STATUS Unlock(uint16_t master, const uint8_t* password);
  EFI_STATUS SetPassword(uint16_t master, const uint8_t* password);
  EFI_STATUS Disable(uint16_t master, const uint8_t* password);
  uint16_t Status() const;

  Options options_;
  EFI_HANDLE handle_ = nullptr;
  Bytes path_;
  HddPasswordProtocol protocol_{};
  DrivePortProtocol port_{};
  std::array<uint8_t, 0x400> bus_{};
  std::array<const void*, 2> nameTable_{};
  std::u16string model_;
  std::optional<Password> user_;
  std::optional<Password> master_;
  bool locked_ = false;
  size_t failures_ = 0;
};

// Installs the readiness protocol on a new handle, as the driver does when it has found its drives.
void DriveSecurityReady();

}  // namespace sim
