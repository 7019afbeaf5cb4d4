#include "gui/pages/list_controls.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/browser/special_controls.h"
#include "engine/setup/merge.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "generated/strings.h"
#include "platform/base/bytes.h"
#include "platform/base/format.h"
#include "platform/uefi/legacy_bios.h"
#include "post/boot/boot_menu.h"
#include "post/boot/boot_options.h"
#include "post/policies/driver_health.h"
#include "post/security/hdd_security.h"
#include "post/setup/option_lists.h"
#include "post/setup/store_actions.h"

namespace {

// The count comes from a variable, and an operating system can write those.
constexpr size_t kMaxElements = 512;

// What a driver publishes in the form-set list variable, after a count and two spare bytes.
struct [[gnu::packed]] ListedFormSet {
  EFI_HII_HANDLE handle;
  uint16_t prompt;
  uint16_t help;
};
static_assert(sizeof(ListedFormSet) == 12);
constexpr size_t kFirstListedFormSet = 4;

size_t CountElements(const SpecialCondition& special) {
  if (special.variable == SETUP_VAR_FORM_SET_LIST) SetupVarCacheReload(special.variable);
  const SetupVariableRecord* variable = GetSetupVariable(special.variable);
  if (variable && variable->name == u"PlatformLangCodes") return 1;
  return std::min<size_t>(SetupVarCacheReadNumber(special.variable, 0, sizeof(uint16_t)), kMaxElements);
}

// Whether `number`, as a value of this question, names an option that is not to be shown.
bool IsHiddenOption(const ControlRecord& question, uint64_t number) {
  const auto id = static_cast<uint16_t>(number);
  const BootOptionRecord* option = question.variable == SETUP_VAR_BOOT_ORDER     ? FindBootOption(id)
                                   : question.variable == SETUP_VAR_DRIVER_ORDER ? FindDriverOption(id)
                                                                                 : nullptr;
  return option && option->IsHidden();
}

bool IsElementLeftOut(const ControlRecord& list, uint32_t countVariable, size_t index) {
  if (list.kind == CONTROL_KIND_ONE_OF) {
    return IsHiddenOption(list, SetupVarCacheReadNumber(list.variable, index * sizeof(uint16_t), sizeof(uint16_t)));
  }
  if (countVariable != SETUP_VAR_BOOT_OPTION_COUNT && countVariable != SETUP_VAR_BOOT_MENU_COUNT) return false;
  const std::optional<BootMenuTarget> entry = FindBootMenuEntry(index);
  return !entry || entry->option->IsHidden() || IsBootMenuEntryDisabled(index, /*checkOrder=*/true);
}

void RemoveHiddenOptions(ControlRecord& question) {
  const std::vector<ControlOption> all = GetControlOptionList(question).options;
  std::vector<GeneratedOption> shown;
  for (const ControlOption& option : all) {
    if (!IsHiddenOption(question, option.value)) shown.push_back({option.token, static_cast<uint16_t>(option.value)});
  }
  if (shown.size() != all.size()) SetControlOptions(question, shown);
}

bool SetPromptText(ControlRecord& element, const std::optional<std::u16string>& text) {
  if (text) SetControlPrompt(element, SharedHiiString(element.handle, *text));
  return true;
}

// The prompt is another driver's text, so it is no format: only its first number is filled in, in each language. A
// prompt without one stays the list's own string.
void NumberPrompt(ControlRecord& element, size_t number) {
  LanguageTexts prompts =
      LoadHiiStringForLanguagesOf(element.handle, element.handle, IfrGetPromptToken(element.opcode));
  bool numbered = false;
  for (LanguageText& prompt : prompts) {
    const size_t place = prompt.text.find(u"%d");
    if (place == prompt.text.npos) continue;
    prompt.text.replace(place, 2, Format(u"%d", number));
    numbered = true;
  }
  if (numbered) SetControlPrompt(element, SharedHiiString(element.handle, prompts));
}

void BuildPositionQuestion(ControlRecord& element, uint32_t kind, size_t position, size_t shownNumber) {
  NumberPrompt(element, shownNumber);
  SetControlStorageOffset(element, static_cast<uint16_t>(position * sizeof(uint16_t)));
  if (kind == SPECIAL_KIND_BOOT_MENU && element.variable == SETUP_VAR_BOOT_ORDER) {
    BuildBootOrderOneOfOptions(element, position);
  } else if (kind == SPECIAL_KIND_LANGUAGES && !LanguageList.empty()) {
    BuildLanguageOneOfOptions(element);
  } else if (kind == SPECIAL_KIND_BBS_GROUPS) {
    BuildBbsPriorityOneOfOptions(element, position);
  } else if (kind == SPECIAL_KIND_DRIVER_OPTIONS && element.variable == SETUP_VAR_DRIVER_ORDER) {
    BuildDriverOrderOneOfOptions(element, position);
  }
  RemoveHiddenOptions(element);
}

EFI_STRING_ID PrioritiesToken(const BootOptionRecord& group) {
  switch (group.BbsDeviceType()) {
    case BBS_FLOPPY: return STR_PRIORITIES_FLOPPY;
    case BBS_HARDDISK: return group.description == u"USB" ? STR_PRIORITIES_USB : STR_PRIORITIES_HARD_DISK;
    case BBS_CDROM: return STR_PRIORITIES_CD_ROM;
    case BBS_PCMCIA: return STR_PRIORITIES_PCMCIA;
    case BBS_USB: return STR_PRIORITIES_USB;
    case BBS_EMBED_NETWORK: return STR_PRIORITIES_NETWORK;
    case BBS_BEV_DEVICE: return STR_PRIORITIES_BEV;
    default: return STR_PRIORITIES_OTHER;
  }
}

bool NameLegacyGroup(ControlRecord& element, size_t index) {
  for (const BootOptionRecord& option : BootOptionTable.boot) {
    if (!option.IsLegacyGroup() || index-- != 0) continue;
    if (option.IsHidden()) return false;
    // The group names are the driver's, in each language, so that they follow a change of language.
    SetControlPrompt(element, SharedHiiStringCopy(element.handle, DriverHiiHandle, PrioritiesToken(option)));
    return true;
  }
  return false;
}

bool NameListedFormSet(ControlRecord& element, size_t index) {
  const Bytes list = SetupVarCacheCopy(SETUP_VAR_FORM_SET_LIST);
  const auto listed = ReadAt<ListedFormSet>(list, kFirstListedFormSet + index * sizeof(ListedFormSet));
  if (!listed) return false;
  element.handle = listed->handle;
  SetControlPrompt(element, listed->prompt);
  SetControlHelp(element, listed->help);
  return true;
}

bool NameDrive(ControlRecord& element, size_t drive) {
  const EFI_STRING_ID name = SaveHddSecurityVariable(drive);
  if (name == 0) return true;
  SelectHddSecurityDrive(drive);
  return SetPromptText(element, FindHiiString(DriverHiiHandle, name));
}

// A form set is entered at its first page, even when no link leads to some of its others.
PageRecord* FindAddedFormSet(size_t index) {
  std::vector<EFI_HII_HANDLE> seen;
  for (PageRecord& page : PageList) {
    if (!page.IsLive() || !page.Has(PAGE_FLAG_FIXED_PARENT)) continue;
    if (std::ranges::find(seen, page.handle) != seen.end()) continue;
    if (seen.size() == index) return &page;
    seen.push_back(page.handle);
  }
  return nullptr;
}

void AdoptAddedFormSets(uint16_t parent) {
  AddedFormSetParentPage = parent;
  for (PageRecord& page : PageList) {
    if (page.Has(PAGE_FLAG_FIXED_PARENT)) page.parent = parent;
  }
}

// The entry shows the form set's own title and help, as strings of its own package: copying them into the board's
// package would rewrite that large package for each of them.
bool NameAddedFormSet(ControlRecord& element, size_t index) {
  const PageRecord* page = FindAddedFormSet(index);
  if (!page) return false;
  element.targetPage = page->number;
  element.handle = page->handle;
  const std::optional<FormSetTexts> texts = GetFormSetTitleAndHelp(page->handle);
  SetControlHelp(element, texts ? texts->help : uint16_t{0});
  SetControlPrompt(element, page->title);
  return true;
}

// Names a submenu after its element. False when there is no such element.
bool BuildSpecialControlItems(ControlRecord& element, uint32_t kind, size_t index) {
  switch (kind) {
    case SPECIAL_KIND_BOOT_MENU: return SetPromptText(element, GetBootMenuEntryName(index));
    case SPECIAL_KIND_FORM_SET_LIST: return NameListedFormSet(element, index);
    case SPECIAL_KIND_BBS_GROUPS: return NameLegacyGroup(element, index);
    case SPECIAL_KIND_HDD_DRIVES: return NameDrive(element, index);
    case SPECIAL_KIND_ADDED_FORM_SETS: return NameAddedFormSet(element, index);
    case SPECIAL_KIND_HEALTH_DRIVERS: return SetPromptText(element, GetDriverHealthDriverText(index));
    case SPECIAL_KIND_HEALTH_CONTROLLERS: return SetPromptText(element, GetDriverHealthControllerText(index));
    default: return true;
  }
}

}  // namespace

std::vector<ControlRecord> ExpandControlItems(const ControlRecord& list) {
  const SpecialCondition special = ConditionEqValue(list);
  if (!special.IsList()) return {};
  const uint32_t kind = special.store->varStoreId;
  if (special.store->attributes & SPECIAL_FLAG_NOTIFY_DRIVER) {
    NotifyQuestionChanged(list.handle, kNoSpecialValue, *special.store);
  }
  if (kind == SPECIAL_KIND_ADDED_FORM_SETS) AdoptAddedFormSets(list.page);

  std::vector<ControlRecord> elements;
  for (size_t index = 0, count = CountElements(special); index < count; ++index) {
    if (IsElementLeftOut(list, special.variable, index)) continue;
    ControlRecord element = list;
    element.favouriteKeyB += elements.size();
    CloneControlOpcodes(element);
    SetConditionEqValue(element, static_cast<uint16_t>(index));
    // A hidden option keeps its position in the order, but leaves no gap in the numbers of the rows.
    if (element.kind == CONTROL_KIND_ONE_OF) BuildPositionQuestion(element, kind, index, elements.size() + 1);
    if (element.kind == CONTROL_KIND_SUBMENU && !BuildSpecialControlItems(element, kind, index)) continue;
    elements.push_back(std::move(element));
  }
  return elements;
}
