// A boot program that asks the form browser to show every form set there is, as a menu program of another vendor
// might. It logs what the browser answered, and returns to the firmware.

#include <vector>

#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/hii.h"

namespace {

// Straight to QEMU's debug console, as the browser's own log goes there too.
void Log(std::string_view format, const auto&... arguments) {
  constexpr uint16_t kDebugConsolePort = 0xE9;
  for (const char character : Format(format, arguments...)) IoWrite8(kDebugConsolePort, character);
}

std::vector<EFI_HII_HANDLE> ListFormSets(const EFI_HII_DATABASE_PROTOCOL& database) {
  std::vector<EFI_HII_HANDLE> handles(1);
  size_t size = 0;
  const auto list = [&] {
    return database.ListPackageLists(&database, EFI_HII_PACKAGE_FORMS, nullptr, &size, handles.data());
  };
  if (list() != EFI_BUFFER_TOO_SMALL) return {};
  handles.resize(size / sizeof(EFI_HII_HANDLE));
  if (EFI_ERROR(list())) return {};
  return handles;
}

}  // namespace

EFI_STATUS DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  const auto* database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const auto* browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  if (!database || !browser) {
    Log("send form: no browser\n");
    return EFI_NOT_FOUND;
  }
  std::vector<EFI_HII_HANDLE> handles = ListFormSets(*database);
  Log("send form: showing %d form sets\n", handles.size());
  const EFI_STATUS status = browser->SendForm(browser, handles.data(), handles.size(), nullptr, 0, nullptr, nullptr);
  Log("send form: returned %r\n", status);
  return status;
}
