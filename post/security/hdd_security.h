// The passwords of ATA drives: the list of drives, unlocking them at power-on, and setting them in setup.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/setup/setup_data.h"
#include "platform/protocols/hdd_password.h"

// The storage of the drive-security questions, "IDESecDev".
struct HddSecurityVariable {
  static constexpr const char16_t* kName = u"IDESecDev";
  static constexpr EFI_GUID kGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;
  static constexpr size_t kUserPasswordOffset = 18;

  uint16_t driveCount;
  uint16_t supported;
  uint16_t enabled;
  uint16_t locked;
  uint16_t frozen;
  uint16_t userPasswordSet;
  uint16_t masterAllowed;
  uint16_t masterShown;
  uint16_t masterOffered;  // as masterAllowed, on boards that offer the master password
  uint8_t questions[128];
};
static_assert(sizeof(HddSecurityVariable) == 146 &&
              offsetof(HddSecurityVariable, questions) == HddSecurityVariable::kUserPasswordOffset);

// Notified when the drive-security driver has its drives ready.
void OnHddSecurityInstalled(EFI_EVENT event, void* context);
// Lets each drive's driver prepare it for the operating system, once per boot. No prompts follow.
void HddSecurityBeforeBoot();

// Makes the list agree with the drives there are. Returns how many it holds.
uint16_t BuildHddSecurityDriveList();
// The model of the drive, as its bus driver names it.
std::u16string GetHddDriveName(const HddPasswordProtocol& protocol);
// Null without such a drive.
HddSecurityDriveRecord* GetHddSecurityDrive(size_t drive);

// Asks for the password of every locked drive that was not asked for yet.
void PromptLockedDrives();

// Nothing when the drive does not answer.
std::optional<uint16_t> ReadSecurityStatus(HddPasswordProtocol& protocol);
std::optional<uint32_t> ReadPasswordFlags(HddPasswordProtocol& protocol);

// EFI_ACCESS_DENIED when the drive refuses the password. Letters count in upper case.
EFI_STATUS VerifyHddPassword(std::u16string_view text, HddSecurityDriveRecord& drive, bool user);
// An empty text removes the password. False when there is no such drive or it refuses.
bool SetHddPassword(size_t drive, std::u16string_view text, bool user);

// The drive that ReadHddSecurityState read last.
inline size_t CurrentHddSecurityDrive = 0;

// Fills a copy of the "IDESecDev" variable with the state of a drive, and makes that drive the current one.
void ReadHddSecurityState(std::span<uint8_t> variable, size_t drive);

// Stores the state of a drive in "IDESecDev". Returns its name as one of the driver's strings; 0 without such a drive.
uint16_t SaveHddSecurityVariable(size_t drive);

// With a text: EFI_SUCCESS when it is the current drive's password. Without: when the drive has that password.
// EFI_UNSUPPORTED for a question that is no drive password, from both functions. SetHddPasswordControl gives another
// error when the drive is missing or refuses the password, which then must not be kept anywhere else.
EFI_STATUS ApplyHddPasswordControl(const ControlRecord& control, std::optional<std::u16string_view> text);
EFI_STATUS SetHddPasswordControl(const ControlRecord& control, std::u16string_view text);
