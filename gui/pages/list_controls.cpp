#include "gui/pages/list_controls.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/browser/callbacks.h"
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

bool CountsBootEntries(uint32_t variable) {
  return variable == SETUP_VAR_BOOT_OPTION_COUNT || variable == SETUP_VAR_BOOT_MENU_COUNT;
}

bool IsHiddenOption(const ControlRecord& list, uint32_t counted, size_t index) {
  const bool editsOptions = list.variable == SETUP_VAR_DELETE_BOOT_OPTION || list.variable == SETUP_VAR_ADD_BOOT_OPTION ||
                            list.variable == SETUP_VAR_DELETE_DRIVER_OPTION || list.variable == SETUP_VAR_ADD_DRIVER_OPTION;
  if (editsOptions || (!CountsBootEntries(counted) && counted != SETUP_VAR_DRIVER_OPTION_COUNT)) return false;
  const auto& options = CountsBootEntries(counted) ? BootOptionTable.boot : BootOptionTable.driver;
  return index < options.size() && options[index].IsHidden();
}

bool SetPromptText(ControlRecord& element, const std::optional<std::u16string>& text) {
  if (text) SetControlPrompt(element, NewHiiStringAllLanguages(element.handle, *text));
  return true;
}

// The prompt is another driver's text, so it is no format: only its first number is filled in.
std::u16string NumberedPrompt(const ControlRecord& list, size_t number) {
  std::u16string prompt = LoadHiiString(list.handle, IfrGetPromptToken(list.opcode));
  const size_t place = prompt.find(u"%d");
  if (place != prompt.npos) prompt.replace(place, 2, Format(u"%d", number));
  return prompt;
}

void BuildPositionQuestion(ControlRecord& element, uint32_t kind, size_t position) {
  SetPromptText(element, NumberedPrompt(element, position + 1));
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
}

EFI_STRING_ID PrioritiesToken(const BootOptionRecord& group) {
  switch (group.BbsDeviceType()) {
    case BBS_TYPE_FLOPPY:
      return STR_PRIORITIES_FLOPPY;
    case BBS_TYPE_HARDDRIVE:
      return group.description == u"USB" ? STR_PRIORITIES_USB : STR_PRIORITIES_HARD_DISK;
    case BBS_TYPE_CDROM:
      return STR_PRIORITIES_CD_ROM;
    case BBS_TYPE_PCMCIA:
      return STR_PRIORITIES_PCMCIA;
    case BBS_TYPE_USB:
      return STR_PRIORITIES_USB;
    case BBS_TYPE_EMBEDDED_NETWORK:
      return STR_PRIORITIES_NETWORK;
    case BBS_TYPE_BEV:
      return STR_PRIORITIES_BEV;
    default:
      return STR_PRIORITIES_OTHER;
  }
}

bool NameLegacyGroup(ControlRecord& element, size_t index) {
  for (const BootOptionRecord& option : BootOptionTable.boot) {
    if (!option.IsLegacyGroup() || index-- != 0) continue;
    return !option.IsHidden() && SetPromptText(element, LoadDriverString(PrioritiesToken(option)));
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

bool NameAddedFormSet(ControlRecord& element, size_t index) {
  const PageRecord* page = FindAddedFormSet(index);
  if (!page) return false;
  element.targetPage = page->number;
  if (const std::optional<FormSetTexts> texts = GetFormSetTitleAndHelp(page->handle)) {
    SetControlHelp(element, NewHiiStringAllLanguages(element.handle, LoadHiiString(page->handle, texts->help)));
  }
  return SetPromptText(element, LoadHiiString(page->handle, page->title));
}

// Names a submenu after its element. False when there is no such element.
bool BuildSpecialControlItems(ControlRecord& element, uint32_t kind, size_t index) {
  switch (kind) {
    case SPECIAL_KIND_BOOT_MENU:
      return SetPromptText(element, GetBootMenuEntryName(index));
    case SPECIAL_KIND_FORM_SET_LIST:
      return NameListedFormSet(element, index);
    case SPECIAL_KIND_BBS_GROUPS:
      return NameLegacyGroup(element, index);
    case SPECIAL_KIND_HDD_DRIVES:
      return NameDrive(element, index);
    case SPECIAL_KIND_ADDED_FORM_SETS:
      return NameAddedFormSet(element, index);
    case SPECIAL_KIND_HEALTH_DRIVERS:
      return SetPromptText(element, GetDriverHealthDriverText(index));
    case SPECIAL_KIND_HEALTH_CONTROLLERS:
      return SetPromptText(element, GetDriverHealthControllerText(index));
    default:
      return true;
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

  const bool isOneOf = list.kind == CONTROL_KIND_ONE_OF;
  std::vector<ControlRecord> elements;
  for (size_t index = 0, count = CountElements(special); index < count; ++index) {
    const bool isMenuEntry = !isOneOf && CountsBootEntries(special.variable);
    if (isMenuEntry ? IsBootMenuEntryDisabled(index, /*checkOrder=*/true) : IsHiddenOption(list, special.variable, index)) {
      continue;
    }
    // The positions of an order have no gaps; any other element keeps the number of what it stands for.
    const size_t number = isOneOf ? elements.size() : index;
    ControlRecord element = list;
    element.favouriteKeyB += number;
    CloneControlOpcodes(element);
    SetConditionEqValue(element, static_cast<uint16_t>(number));
    if (isOneOf) BuildPositionQuestion(element, kind, number);
    if (element.kind == CONTROL_KIND_SUBMENU && !BuildSpecialControlItems(element, kind, number)) continue;
    elements.push_back(std::move(element));
  }
  return elements;
}
