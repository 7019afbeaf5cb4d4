#include "post/setup/option_lists.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/browser/special_controls.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "post/boot/legacy_dev_order.h"
#include "post/boot/legacy_groups.h"

namespace {

// Strings cannot be deleted, so every question of an order shares one for each option.
struct NameTokenCache {
  EFI_HII_HANDLE handle = nullptr;
  std::vector<uint16_t> tokens;

  void UsePackage(EFI_HII_HANDLE package) {
    if (std::exchange(handle, package) != package) tokens.clear();
  }

  uint16_t Token(EFI_HII_HANDLE package, size_t position, const std::u16string& name) {
    if (package != handle) return NewHiiStringAllLanguages(package, name);
    tokens.resize(std::max(tokens.size(), position + 1), kInvalidStringToken);
    uint16_t& token = tokens[position];
    const std::optional text =
        ValuesChanged || token == kInvalidStringToken ? std::nullopt : FindHiiString(handle, token);
    if (!text) {
      token = NewHiiStringAllLanguages(handle, name);
    } else if (*text != name) {
      token = SetHiiStringAllLanguages(handle, token, name);
    }
    return token;
  }
};

NameTokenCache bootNames;
NameTokenCache driverNames;

// The driver's copy of another package's text in every language of the list. The language question is built again
// each time its form is shown, and strings cannot be deleted, so each text is copied once.
uint16_t AdoptedText(EFI_HII_HANDLE handle, uint16_t token) {
  struct Copy {
    EFI_HII_HANDLE handle;
    uint16_t token;
    uint16_t copy;
  };
  static auto& copies = *new std::vector<Copy>;
  const std::u16string text = LoadHiiString(handle, token);
  auto entry = std::ranges::find_if(copies, [&](const Copy& c) { return c.handle == handle && c.token == token; });
  // Either package list may have been replaced since.
  if (entry != copies.end() && FindHiiString(DriverHiiHandle, entry->copy) == text) return entry->copy;
  const uint16_t copy = NewHiiStringAllLanguages(DriverHiiHandle, text);
  for (const LanguageEntry& language : LanguageList) {
    SetHiiStringForLanguage(DriverHiiHandle, copy, language.code, LoadHiiString(handle, token, language.code));
  }
  if (entry == copies.end()) entry = copies.insert(copies.end(), {handle, token, copy});
  entry->copy = copy;
  return copy;
}

void SetOrderOptions(ControlRecord& question, std::vector<GeneratedOption> options, size_t position,
                     uint16_t disabled) {
  if (position < options.size()) options[position].isDefault = true;
  options.push_back({SharedHiiString(question.handle, LoadDriverString(STR_DISABLED)), disabled});
  SetControlOptions(question, options);
  question.help = IfrGetHelpToken(question.opcode);
}

std::vector<GeneratedOption> ListLoadOptions(const std::vector<BootOptionRecord>& records, EFI_HII_HANDLE handle,
                                             uint16_t (*nameToken)(EFI_HII_HANDLE, size_t)) {
  std::vector<GeneratedOption> options;
  for (const BootOptionRecord& record : records) options.push_back({nameToken(handle, options.size()), record.number});
  return options;
}

}  // namespace

void BuildLanguageOneOfOptions(ControlRecord& question) {
  std::vector<GeneratedOption> options;
  for (LanguageEntry& language : LanguageList) {
    // The list stored each name in every language with its entry, and a name never changes: storing it again would
    // only rewrite the package.
    if (language.token == 0 || language.token == kInvalidStringToken) {
      language.token = SetHiiStringAllLanguages(DriverHiiHandle, language.token, language.name);
    }
    options.push_back({language.token, static_cast<uint16_t>(options.size())});
  }
  SetControlOptions(question, options);

  // The names are strings of the driver's, and a question has only one package list. Its own texts move there in every
  // language, so that they follow the choice that it makes.
  SetControlPrompt(question, AdoptedText(question.handle, IfrGetPromptToken(question.opcode)));
  SetControlHelp(question, AdoptedText(question.handle, IfrGetHelpToken(question.opcode)));
  question.handle = DriverHiiHandle;
}

void BuildBootOrderOneOfOptions(ControlRecord& question, size_t position) {
  bootNames.UsePackage(question.handle);
  SetOrderOptions(question, ListLoadOptions(BootOptionTable.boot, question.handle, GetBootOptionNameToken), position,
                  BootOrderDisabledValue);
}

void BuildDriverOrderOneOfOptions(ControlRecord& question, size_t position) {
  driverNames.UsePackage(question.handle);
  SetOrderOptions(question, ListLoadOptions(BootOptionTable.driver, question.handle, GetDriverOptionNameToken),
                  position, DriverOrderDisabledValue);
}

void BuildBbsPriorityOneOfOptions(ControlRecord& question, size_t position) {
  const BootOptionRecord* group = CurrentBbsGroup();
  if (!group) return;
  std::vector<GeneratedOption> options;
  for (const LegacyDeviceEntry& device : group->legacyDevices) {
    options.push_back({NewHiiStringAllLanguages(question.handle, device.name), device.bbsIndex});
  }
  SetOrderOptions(question, std::move(options), position, BootOrderDisabledValue);
  const size_t offset = group->legacyGroupOffset + LegacyGroup::kHeaderSize + IfrGetVarStoreInfo(question.opcode);
  SetControlStorageOffset(question, static_cast<uint16_t>(offset));
}

uint16_t GetBootOptionNameToken(EFI_HII_HANDLE handle, size_t position) {
  if (position >= BootOptionTable.boot.size()) return kInvalidStringToken;
  return bootNames.Token(handle, position, GetBootOptionDisplayName(BootOptionTable.boot[position]));
}

uint16_t GetDriverOptionNameToken(EFI_HII_HANDLE handle, size_t position) {
  if (position >= BootOptionTable.driver.size()) return kInvalidStringToken;
  return driverNames.Token(handle, position, BootOptionTable.driver[position].description);
}
