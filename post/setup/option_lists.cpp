#include "post/setup/option_lists.h"

#include <utility>

#include "engine/browser/special_controls.h"
#include "engine/ifr/accessors.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "generated/strings.h"
#include "post/boot/legacy_dev_order.h"
#include "post/boot/legacy_groups.h"

namespace {

void SetOrderOptions(ControlRecord& question, std::vector<GeneratedOption> options, size_t position,
                     uint16_t disabled) {
  if (position < options.size()) options[position].isDefault = true;
  options.push_back({SharedHiiStringCopy(question.handle, DriverHiiHandle, STR_DISABLED), disabled});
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
    // only rewrite the package. A name that could not be stored then is tried again.
    if (language.token == kInvalidStringToken)
      language.token = NewHiiStringAllLanguages(DriverHiiHandle, language.name);
    options.push_back({language.token, static_cast<uint16_t>(options.size())});
  }
  SetControlOptions(question, options);

  // The names are strings of the driver's, and a question has only one package list. Its own texts move there in every
  // language, so that they follow the choice that it makes; the copy is made once, not each time the list is shown.
  SetControlPrompt(question, SharedHiiStringCopy(DriverHiiHandle, question.handle, IfrGetPromptToken(question.opcode)));
  SetControlHelp(question, SharedHiiStringCopy(DriverHiiHandle, question.handle, IfrGetHelpToken(question.opcode)));
  question.handle = DriverHiiHandle;
}

void BuildBootOrderOneOfOptions(ControlRecord& question, size_t position) {
  SetOrderOptions(question, ListLoadOptions(BootOptionTable.boot, question.handle, GetBootOptionNameToken), position,
                  BootOrderDisabledValue);
}

void BuildDriverOrderOneOfOptions(ControlRecord& question, size_t position) {
  SetOrderOptions(question, ListLoadOptions(BootOptionTable.driver, question.handle, GetDriverOptionNameToken),
                  position, DriverOrderDisabledValue);
}

void BuildBbsPriorityOneOfOptions(ControlRecord& question, size_t position) {
  const BootOptionRecord* group = CurrentBbsGroup();
  if (!group) return;
  std::vector<GeneratedOption> options;
  for (const LegacyDeviceEntry& device : group->legacyDevices) {
    options.push_back({SharedHiiString(question.handle, device.name), device.bbsIndex});
  }
  SetOrderOptions(question, std::move(options), position, BootOrderDisabledValue);
  const size_t offset = group->legacyGroupOffset + LegacyGroup::kHeaderSize + IfrGetVarStoreInfo(question.opcode);
  SetControlStorageOffset(question, static_cast<uint16_t>(offset));
}

uint16_t GetBootOptionNameToken(EFI_HII_HANDLE handle, size_t position) {
  if (position >= BootOptionTable.boot.size()) return kInvalidStringToken;
  return SharedHiiString(handle, GetBootOptionDisplayName(BootOptionTable.boot[position]));
}

uint16_t GetDriverOptionNameToken(EFI_HII_HANDLE handle, size_t position) {
  if (position >= BootOptionTable.driver.size()) return kInvalidStringToken;
  return SharedHiiString(handle, BootOptionTable.driver[position].description);
}
