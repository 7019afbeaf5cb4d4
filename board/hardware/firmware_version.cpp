// The version of the firmware, for the sign-on line: setup's own release, then this image's version as the build
// and the year of its build date.

#include <array>
#include <string_view>

#include "board/hardware/parts.h"
#include "platform/base/protocol.h"
#include "platform/protocols/firmware_version.h"
#include "platform/settings.h"

namespace board {
namespace {

constexpr std::string_view kSetupRelease = "2.18";

// "2.18.2202.2026": every field in its fixed place, as readers expect.
constexpr auto kSetupVersion = [] {
  std::array<char, 15> record{};
  size_t next = 0;
  const auto append = [&](std::string_view text) {
    for (const char character : text) record[next++] = character;
  };
  append(kSetupRelease);
  append(".");
  append(settings::kFirmwareVersion.substr(0, 4));
  append(".");
  append(settings::kFirmwareDate.substr(6, 4));
  return record;
}();
static_assert(kSetupVersion.back() == 0 && kSetupVersion[13] != 0, "a version or date of the wrong length");

EFI_STATUS GetRecord(uint32_t number, const char** record) {
  if (!record) return EFI_INVALID_PARAMETER;
  if (number != FirmwareVersionProtocol::kSetupVersionRecord) return EFI_NOT_FOUND;
  *record = kSetupVersion.data();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS InstallFirmwareVersion() {
  static constexpr FirmwareVersionProtocol kVersions{GetRecord};
  return InstallProtocol(&kVersions);
}

}  // namespace board
