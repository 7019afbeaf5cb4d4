/*
 * Simulates drives with user and master passwords, each on its own handle with a password
 * protocol. Attach fills in the drive and installs its protocols, and their callbacks find the
 * drive again by the address of the interface. Protect and Lock set the state directly for a test,
 * while Unlock, SetPassword and Disable change the same state through the protocol, subject to the
 * lock, the frozen option or the count of failures. DriveSecurityReady is a separate call, made
 * once the drives are attached.
 */
#include "tests/firmware/drive_security.h"

#include <cstring>
#include <deque>

#include "platform/base/device_path.h"
#include "platform/base/protocol.h"

namespace sim {
namespace {

// An ATA drive counts the wrong passwords, and takes no more after five until it is powered off.
constexpr size_t kAttemptsUntilPowerCycle = 5;
// An offset into the drive's own block, which must have room from here on for the controller's
// name table pointer.
constexpr size_t kNvmeController = 0x100;

// Drives on any bus get a SATA node, so only the port tells their paths apart.
Bytes DrivePath(uint32_t port) {
  const Bytes root = MakeNode(ACPI_HID_DEVICE_PATH{{}, EISA_PNP_ID(0x0A03), 0});
  const Bytes pci = AddDevicePathNode(root, MakeNode(PCI_DEVICE_PATH{{}, 2, 0x1F}));
  return AddDevicePathNode(pci, MakeNode(SATA_DEVICE_PATH{{}, static_cast<uint16_t>(port), 0xFFFF, 0}));
}

// Stores the address itself, not what it points to. The copy works at unaligned offsets; the
// caller sees to it that the offset lies within the object.
void PutPointer(std::span<uint8_t> object, size_t offset, const void* pointer) {
  std::memcpy(object.data() + offset, &pointer, sizeof pointer);
}

}  // namespace

SecureDrive& SecureDrive::Of(HddPasswordProtocol* self) {
  for (SecureDrive& drive : Immortal<std::deque<SecureDrive>>()) {
    if (&drive.protocol_ == self) return drive;
  }
  Violation("a drive password operation on an interface that is no drive's");
}

SecureDrive& SecureDrive::Attach(Options options) {
  // Drives are never removed from the deque and do not move as it grows, so interface addresses
  // keep identifying them.
  SecureDrive& drive = Immortal<std::deque<SecureDrive>>().emplace_back();
  drive.options_ = std::move(options);
  // The name table points into this copy's text, so it must not change while the drive is in use.
  drive.model_ = drive.options_.model;
  drive.path_ = DrivePath(drive.options_.port);

  // The bus driver keeps a table of controller names, and the drive's model is its first entry's text.
  drive.nameTable_ = {nullptr, drive.model_.c_str()};
  switch (drive.options_.bus) {
    case HDD_BUS_IDE: PutPointer(drive.bus_, kIdeNameTableOffset, drive.nameTable_.data()); break;
    case HDD_BUS_AHCI: PutPointer(drive.bus_, kAhciNameTableOffset, drive.nameTable_.data()); break;
    case HDD_BUS_NVME:
      // The controller object lies in the same block here.
      PutPointer(drive.bus_, kNvmeControllerOffset, drive.bus_.data() + kNvmeController);
      // One step more than on the other buses: the block leads to the controller, and the
      // controller to the table.
      PutPointer(drive.bus_, kNvmeController + kNvmeNameTableOffset, drive.nameTable_.data());
      break;
  }

  HddPasswordProtocol& protocol = drive.protocol_;
  protocol.GetSecurityStatus = [](HddPasswordProtocol* self, uint16_t* status) {
    *status = Of(self).Status();
    return EFI_SUCCESS;
  };
  // The length is ignored: SetPassword reads kHddPasswordBytes, so the buffer must hold that many.
  protocol.SetPassword = [](HddPasswordProtocol* self, uint16_t master, const uint8_t* password, uint32_t) {
    return Of(self).SetPassword(master, password);
  };
  protocol.UnlockPassword = [](HddPasswordProtocol* self, uint16_t master, const uint8_t* password) {
    return Of(self).Unlock(master, password);
  };
  protocol.DisablePassword = [](HddPasswordProtocol* self, uint16_t master, const uint8_t* password) {
    return Of(self).Disable(master, password);
  };
  protocol.PreBoot = [](HddPasswordProtocol* self) {
    ++Of(self).preBoots;
    return EFI_SUCCESS;
  };
  protocol.GetPasswordFlags = [](HddPasswordProtocol* self, uint32_t* flags) {
    const SecureDrive& drive = Of(self);
    *flags = (drive.options_.masterAllowed ? uint32_t{HDD_PASSWORD_MASTER_ALLOWED} : 0u) |
             (drive.user_ ? uint32_t{HDD_PASSWORD_USER_SET} : 0u);
    return EFI_SUCCESS;
  };
  protocol.BusInterface = drive.bus_.data();
  protocol.BusInterfaceType = drive.options_.bus;

  drive.port_.GetPortNumber = [](DrivePortProtocol* self, uint32_t* port) {
    for (const SecureDrive& drive : Immortal<std::deque<SecureDrive>>()) {
      if (&drive.port_ != self) continue;
      *port = drive.options_.port;
      return EFI_SUCCESS;
    }
    Violation("a port question on an interface that is no drive's");
  };

  InstallProtocol(drive.handle_, AsDevicePath(drive.path_), EFI_DEVICE_PATH_PROTOCOL::kGuid);
  InstallProtocol(drive.handle_, &drive.protocol_);
  // Only AHCI drives answer for their port; Detach tests the same condition, so that it removes
  // just what was installed.
  if (drive.options_.bus == HDD_BUS_AHCI) InstallProtocol(drive.handle_, &drive.port_);
  return drive;
}

void SecureDrive::Detach() {
  if (options_.bus == HDD_BUS_AHCI) UninstallProtocol(handle_, &port_);
  UninstallProtocol(handle_, &protocol_);
  UninstallProtocol(handle_, AsDevicePath(path_), EFI_DEVICE_PATH_PROTOCOL::kGuid);
  // The drive stays in the deque, so a test can still read its recorded attempts and its state.
  handle_ = nullptr;
}

SecureDrive::Password SecureDrive::AsSent(std::string_view text) {
  Password password{};
  // The rest stays zero, and so does the last byte even when a long text is cut, as SetPassword
  // demands. Passwords are compared over the whole array, padding included.
  std::memcpy(password.data(), text.data(), std::min(text.size(), password.size() - 1));
  return password;
}

void SecureDrive::Protect(std::string_view user, std::optional<std::string_view> master) {
  user_ = AsSent(user);
  // Without a new master password, an earlier one stays.
  if (master) master_ = AsSent(*master);
  failures_ = 0;
}

void SecureDrive::Lock(std::string_view user, std::optional<std::string_view> master) {
  Protect(user, master);
  locked_ = true;
}

// Worked out on each call, so the bits combine: a locked drive after five failures is supported,
// enabled, locked and expired at once.
uint16_t SecureDrive::Status() const {
  uint16_t status = HDD_SECURITY_SUPPORTED;
  if (user_) status |= HDD_SECURITY_ENABLED;
  if (locked_) status |= HDD_SECURITY_LOCKED;
  if (options_.frozen) status |= HDD_SECURITY_FROZEN;
  if (failures_ >= kAttemptsUntilPowerCycle) status |= HDD_SECURITY_ATTEMPTS_EXPIRED;
  return status;
}

EFI_STATUS SecureDrive::Unlock(uint16_t master, const uint8_t* password) {
  Attempt attempt{master, {}};
  std::memcpy(attempt.password.data(), password, kHddPasswordBytes);
  // Recorded before any check, so refused attempts are in the list too.
  unlocks.push_back(attempt);
  // After five failures even the right password is refused, and such attempts are not counted
  // further.
  if (failures_ >= kAttemptsUntilPowerCycle) return EFI_ACCESS_DENIED;
  const std::optional<Password>& expected = master ? master_ : user_;
  // Without a user password nothing unlocks the drive, not even the right master password, and the
  // attempt counts as a failure.
  if (!user_ || !expected || *expected != attempt.password) {
    ++failures_;
    return EFI_DEVICE_ERROR;
  }
  // The count of failures stays: four wrong passwords, a right one and another wrong one reach the
  // limit of five.
  locked_ = false;
  return EFI_SUCCESS;
}

// Replaces a password without asking for the old one, provided that the drive is neither locked
// nor frozen. A master password alone does not enable security, as that follows from the user
// password.
EFI_STATUS SecureDrive::SetPassword(uint16_t master, const uint8_t* password) {
  if (locked_ || options_.frozen) return EFI_DEVICE_ERROR;
  Password value{};
  std::memcpy(value.data(), password, kHddPasswordBytes);
  if (value[kHddPasswordBytes - 1] != 0) Violation("a drive password without its terminating zero");
  (master ? master_ : user_) = value;
  return EFI_SUCCESS;
}

EFI_STATUS SecureDrive::Disable(uint16_t master, const uint8_t* password) {
  if (locked_ || options_.frozen || !user_) return EFI_DEVICE_ERROR;
  Password value{};
  std::memcpy(value.data(), password, kHddPasswordBytes);
  const std::optional<Password>& expected = master ? master_ : user_;
  // Unlike in Unlock, a wrong password here does not count as a failure.
  if (!expected || *expected != value) return EFI_DEVICE_ERROR;
  // Either password can switch security off, but only the user password is cleared; the master
  // password stays.
  user_.reset();
  return EFI_SUCCESS;
}

void DriveSecurityReady() {
  EFI_HANDLE handle = nullptr;
  // The null interface carries no data: that the GUID is installed is the whole message.
  gBS->InstallProtocolInterface(&handle, &HDD_SECURITY_READY_PROTOCOL_GUID, EFI_NATIVE_INTERFACE, nullptr);
}

}  // namespace sim
