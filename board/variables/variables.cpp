// Keeps the global variables that OVMF takes for its own.
//
// At every power-on OVMF overwrites the timeout and any language other than English or French, and it lists only those
// two. While boot services last, these variables are therefore served from copies under the board's GUID.

#include <string_view>

#include "board/entries.h"
#include "platform/base/event.h"
#include "platform/base/status.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_item_control.h"

namespace board {
namespace {

// tools/emulator/variables.py knows it too.
constexpr EFI_GUID kKeptGuid = "9C4E1B70-2A6D-4E85-B3F9-0D7A65C8E214"_guid;
constexpr VariableId kTimeout{u"Timeout", kKeptGuid};
constexpr VariableId kLanguage{u"PlatformLang", kKeptGuid};
constexpr VariableId kLanguageCodes{u"PlatformLangCodes", kKeptGuid};

constexpr char kDefaultLanguage[] = "en-US";
constexpr char kLanguages[] = "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR";

EFI_RUNTIME_SERVICES original;

bool IsKept(const char16_t* name, const EFI_GUID* vendor) {
  if (!name || !vendor || *vendor != EFI_GLOBAL_VARIABLE) return false;
  const std::u16string_view wanted = name;
  return wanted == kTimeout.name || wanted == kLanguage.name || wanted == kLanguageCodes.name;
}

EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes, size_t* size, void* data) {
  return original.GetVariable(name, IsKept(name, vendor) ? &kKeptGuid : vendor, attributes, size, data);
}

EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, size_t size,
                       const void* data) {
  return original.SetVariable(name, IsKept(name, vendor) ? &kKeptGuid : vendor, attributes, size, data);
}

void Route(decltype(original.GetVariable) get, decltype(original.SetVariable) set) {
  gRT->GetVariable = get;
  gRT->SetVariable = set;
  gRT->Hdr.CRC32 = 0;
  uint32_t crc = 0;
  gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &crc);
  gRT->Hdr.CRC32 = crc;
}

}  // namespace

EFI_STATUS VariablesEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  RETURN_IF_ERROR(WriteVariableAs(kLanguageCodes, kVolatileRuntime, kLanguages));
  // The features of the screens that this board has: F8 on the dashboard opens the boot menu that its button names,
  // the logo screen says how to enter setup, and the flash utility offers the online update. They are the board's,
  // not settings: a copy left by an earlier firmware goes first.
  constexpr BoardItemControl kItems{.bootMenuKey = 1, .setupPrompt = 1, .onlineUpdate = 1};
  constexpr VariableId kItemControl{BoardItemControl::kName, BoardItemControl::kGuid};
  DeleteVariable(kItemControl);
  RETURN_IF_ERROR(WriteVariableAs(kItemControl, kVolatileBootOnly, kItems));
  if (!ReadVariable(kLanguage)) RETURN_IF_ERROR(WriteVariableAs(kLanguage, kNonVolatileRuntime, kDefaultLanguage));

  static Event exit;
  RETURN_IF_ERROR(exit.Create(EVT_SIGNAL_EXIT_BOOT_SERVICES,
                              [](EFI_EVENT, void*) { Route(original.GetVariable, original.SetVariable); }));
  original = *gRT;
  Route(GetVariable, SetVariable);
  return EFI_SUCCESS;
}

}  // namespace board
