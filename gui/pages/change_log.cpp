#include "gui/pages/change_log.h"

#include <algorithm>
#include <optional>

#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/browser/special_controls.h"
#include "engine/strings/hii_strings.h"
#include "engine/vars/cache.h"
#include "gui/binding/control_items.h"
#include "gui/widgets/editors/option_tags.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "textui/screen/text.h"

namespace {

constexpr VariableId kEventLog = {u"BiosEventLog", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};
constexpr EFI_GUID kProcessorFormSetGuid = "B04535E3-3004-4946-9EB7-149428983053"_guid;
constexpr uint16_t kProcessorTopFormId = 0x7000;
// Tools and information pages, whose questions are no settings.
constexpr uint16_t kUnloggedForms[] = {0x2763, 0x2715, 0x2762, 0x2737, 0x2729, 0x2726, 0x2727, 0x2728, 0x2816, 0x2826};

constexpr size_t kMaxLineLength = 99;
constexpr size_t kMaxHistoryLines = 255;

VariableCache OriginalValues;

bool IsBoardFormSet(const PageRecord& page) {
  return page.FormSetGuid() == kSetupFormSetGuid || page.FormSetGuid() == kProcessorFormSetGuid;
}

// The board's pages and those of other drivers' forms: the save hands the values of both to their owners.
bool IsSettingsPage(const PageRecord& page) {
  if (!page.IsLive() || page.formId == 0) return false;
  return !IsBoardFormSet(page) || !page.Has(PAGE_FLAG_FIXED_PARENT) || page.formId == kProcessorTopFormId;
}

bool IsLogged(const PageRecord& page) {
  if (!IsSettingsPage(page)) return false;
  // The form ids name the board's own tools and information pages; other drivers number their forms as they like.
  return !IsBoardFormSet(page) || std::ranges::find(kUnloggedForms, page.formId) == std::end(kUnloggedForms);
}

bool HasValueText(CONTROL_KIND kind) {
  return kind == CONTROL_KIND_ONE_OF || kind == CONTROL_KIND_CHECKBOX || kind == CONTROL_KIND_NUMERIC ||
         kind == CONTROL_KIND_STRING;
}

bool IsLogged(const ControlRecord& control) {
  if (ConditionEqValue(control)) return false;
  const CONTROL_STATE state = EvaluateControlConditions(control);
  return IsShownOrGrayed(state);
}

Bytes ValueIn(VariableCache& cache, const ControlRecord& control) {
  Bytes value(IfrGetStorageWidth(control.opcode));
  ReadCacheRange(cache, control.variable, IfrGetStorageOffset(control), value);
  return value;
}

std::u16string ValueText(const ControlRecord& control, ByteView value) {
  if (control.kind == CONTROL_KIND_STRING) return StripEscapeSequences(Utf16FromBytes(value));
  if (control.kind == CONTROL_KIND_NUMERIC) return ToAsciiLower(GetControlNumberText(control, LoadUnsigned(value)));

  const ControlOptionList list = GetControlOptionList(control);
  if (list.options.empty()) return {};
  const auto match = std::ranges::find(list.options, LoadUnsigned(value), &ControlOption::value);
  const ControlOption& option = match != list.options.end() ? *match : list.options.front();
  const std::u16string text = LoadHiiString(list.handle, option.token);
  const std::optional<ColorTag> tag = ParseColorTag(text);
  return StripEscapeSequences(tag ? tag->text : text);
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (text.starts_with(u' ')) text.remove_prefix(1);
  while (text.ends_with(u' ')) text.remove_suffix(1);
  return text;
}

// A password waits in the cache for the save like any value, but its text is never shown or logged: only whether one
// is set. Drive passwords reach their drive at once, so they are no pending change.
bool IsPendingPassword(const ControlRecord& control) {
  return control.kind == CONTROL_KIND_PASSWORD && control.variable != SETUP_VAR_HDD_SECURITY;
}

std::u16string PasswordText(ByteView value) {
  return std::ranges::all_of(value, [](uint8_t byte) { return byte == 0; }) ? u"" : u"********";
}

std::optional<std::u16string> ChangeLine(const ControlRecord& control) {
  const bool password = IsPendingPassword(control);
  if (!HasValueText(control.kind) && !password) return std::nullopt;
  Bytes oldValue = ValueIn(OriginalValues, control);
  Bytes newValue = ValueIn(CurrentValueCache, control);
  const bool changed = oldValue != newValue;
  const std::u16string oldText = password ? PasswordText(oldValue) : ValueText(control, oldValue);
  const std::u16string newText = password ? PasswordText(newValue) : ValueText(control, newValue);
  Wipe(oldValue);
  Wipe(newValue);
  if (!changed || !IsLogged(control)) return std::nullopt;
  // A new password in place of another looks the same, yet is a change.
  if (oldText == newText && !password) return std::nullopt;
  const std::u16string prompt = StripEscapeSequences(LoadHiiString(control.handle, GetControlPromptToken(control)));
  return Format(u"%s [%s]->[%s]", TrimBlanks(prompt), oldText, newText).substr(0, kMaxLineLength);
}

size_t MaxEventLogSize() {
  // What the store adds to the data: its own header, and the name.
  constexpr uint64_t kOverhead = 128;
  constexpr uint64_t kSmallestLimit = 1024;
  uint64_t storage = 0;
  uint64_t remaining = 0;
  uint64_t limit = 0;
  gRT->QueryVariableInfo(kNonVolatileRuntime, &storage, &remaining, &limit);
  return std::max(limit, kSmallestLimit) - kOverhead;
}

}  // namespace

void RememberOriginalValues() { OriginalValues = CurrentValueCache; }

void ForgetOriginalValues() { OriginalValues = VariableCache(); }

std::vector<std::u16string> BuildSettingChangeLog(ChangeLogReader reader) {
  // The variables of form sets that came later are compared with what storage holds.
  OriginalValues.resize(CurrentValueCache.size());
  std::vector<std::u16string> lines;
  for (const PageRecord& page : PageList) {
    if (!IsSettingsPage(page)) continue;
    if (reader == ChangeLogReader::kEventLog && !IsBoardFormSet(page)) continue;
    const bool logged = IsLogged(page);
    for (const ControlRecord* control : page.controls) {
      // The security page is left out, but a password set there is saved with the rest, so the user is told.
      if (IsPendingPassword(*control) ? reader == ChangeLogReader::kEventLog : !logged) continue;
      const std::optional<std::u16string> line = ChangeLine(*control);
      if (line && std::ranges::find(lines, *line) == lines.end()) lines.push_back(*line);
    }
  }
  return lines;
}

std::vector<std::u16string> DumpSettingsText() {
  // Tools and information pages, and the forms that hold passwords and boot lists.
  constexpr uint16_t kLeftOut[] = {0x2763, 0x2715, 0x2762, 0x2737, 0x2729, 0x2726, 0x2727,
                                   0x2728, 0x2816, 0x2826, 0x272B, 0x272C, 0x2908};
  std::vector<std::u16string> lines;
  for (const PageRecord& page : PageList) {
    if (!page.IsLive() || page.formId == 0 || page.FormSetGuid() != kSetupFormSetGuid) continue;
    if (page.Has(PAGE_FLAG_FIXED_PARENT) || std::ranges::find(kLeftOut, page.formId) != std::end(kLeftOut)) continue;
    for (const ControlRecord* control : page.controls) {
      if (!HasValueText(control->kind) || !IsLogged(*control)) continue;
      const std::u16string prompt =
          StripEscapeSequences(LoadHiiString(control->handle, GetControlPromptToken(*control)));
      lines.push_back(
          Format(u"%s [%s]", TrimBlanks(prompt), ValueText(*control, ValueIn(CurrentValueCache, *control))));
    }
  }
  return lines;
}

EFI_STATUS WriteEventLog(std::span<const std::u16string> lines) {
  if (lines.empty()) return EFI_SUCCESS;
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  std::u16string log =
      Format(u"[%04d/%02d/%02d %02d:%02d:%02d]", now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second) +
      u'\0';

  const size_t capacity = MaxEventLogSize() / sizeof(char16_t);
  for (const std::u16string& line : lines) {
    if (log.size() + line.size() >= capacity) break;
    log += line + u'\0';
  }
  return WriteVariable(kEventLog, kNonVolatileRuntime, ElementBytes(log));
}

std::vector<std::u16string> ReadEventLog() {
  const Bytes log = ReadVariable(kEventLog).value_or(Bytes());
  std::vector<std::u16string> lines;
  for (size_t offset = 0; offset + sizeof(char16_t) <= log.size() && lines.size() < kMaxHistoryLines;) {
    const std::u16string line = Utf16FromBytes(ByteView(log).subspan(offset));
    offset += (line.size() + 1) * sizeof(char16_t);
    lines.push_back(line.substr(0, kMaxLineLength));
  }
  return lines;
}
