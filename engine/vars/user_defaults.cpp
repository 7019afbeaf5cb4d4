// The user's own defaults: a count, then for each variable a UserDefaultsRecord followed by its data.
#include <algorithm>

#include "engine/browser/notices.h"
#include "engine/browser/questions.h"
#include "engine/hooks/hooks.h"
#include "engine/vars/save.h"
#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/text.h"
#include "platform/protocols/setup_helper.h"

namespace {

struct [[gnu::packed]] UserDefaultsRecord {
  uint32_t index;
  uint16_t size;
  EFI_GUID guid;
  uint8_t name[sizeof(StoredVariableRecord::name)];  // UTF-16, as in the variable list
};
static_assert(sizeof(UserDefaultsRecord) == 102);

constexpr uint32_t kLeftOut[] = {SETUP_VAR_USER_DEFAULTS,    SETUP_VAR_FORM_SET_LIST,     SETUP_VAR_BOOT_ORDER,
                                 SETUP_VAR_LEGACY_DEV_ORDER, SETUP_VAR_BOOT_OPTION_COUNT, SETUP_VAR_BOOT_MENU_COUNT};

// These count what is plugged in today, whatever a snapshot says.
constexpr uint32_t kNotRestored[] = {SETUP_VAR_ADDED_PAGE_COUNT, SETUP_VAR_DRIVER_OPTION_COUNT};

// Where passwords lie. A snapshot holds zeros there, and restoring one leaves those bytes alone.
class PasswordPlaces {
 public:
  PasswordPlaces() {
    for (const ControlRecord* control : LiveControls()) {
      if (control->kind != CONTROL_KIND_PASSWORD) continue;
      places_.push_back({control->variable, IfrGetStorageOffset(*control), IfrGetStorageWidth(control->opcode)});
    }
  }

  void CopyAllElse(uint32_t variable, ByteView from, MutableByteView to) const {
    std::vector<Place> places = places_;
    std::erase_if(places, [variable](const Place& place) { return place.variable != variable; });
    for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
      const auto covers = [i](const Place& place) { return i >= place.offset && i - place.offset < place.width; };
      if (std::ranges::none_of(places, covers)) to[i] = from[i];
    }
  }

 private:
  struct Place {
    uint32_t variable;
    size_t offset;
    size_t width;
  };

  std::vector<Place> places_ = {{SETUP_VAR_PASSWORDS, 0, kPasswordBytes}, {SETUP_VAR_HDD_SECURITY, 0, SIZE_MAX}};
};

bool BelongsInSnapshot(uint32_t index) {
  return !std::ranges::count(kLeftOut, index) && !SetupVariableList[index].Has(VARIABLE_FLAG_PRIVATE);
}

// A variable's index changes with the drivers that are present, so it is only a hint.
std::optional<uint32_t> FindVariableOf(const UserDefaultsRecord& saved) {
  const std::u16string name = Utf16FromBytes(saved.name);
  const auto isNamed = [&](uint32_t index) {
    return SetupVariableList[index].guid == saved.guid && SetupVariableList[index].name == name &&
           BelongsInSnapshot(index);
  };
  const uint32_t hint = saved.index;
  if (hint < CurrentValueCache.size() && CurrentValueCache[hint].size() == saved.size && isNamed(hint)) return hint;
  for (uint32_t index = 0; index < CurrentValueCache.size(); ++index) {
    if (SetupVariableList[index].size == saved.size && isNamed(index)) return index;
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS SaveUserDefaults() {
  const PasswordPlaces passwords;
  ByteWriter records;
  uint32_t count = 0;
  for (uint32_t index = 0; index < CurrentValueCache.size(); ++index) {
    if (!BelongsInSnapshot(index)) continue;
    Bytes data(std::min<size_t>(CurrentValueCache[index].size(), UINT16_MAX));
    passwords.CopyAllElse(index, CurrentValueCache[index], data);
    UserDefaultsRecord record{index, static_cast<uint16_t>(data.size()), SetupVariableList[index].guid};
    std::ranges::copy(ElementBytes(SetupVariableList[index].name), record.name);
    records.Write(record).Bytes(data);
    ++count;
  }

  const Bytes snapshot = ByteWriter().U32(count).Bytes(records.View()).Take();
  const EFI_STATUS status = SetupVarWrite(SETUP_VAR_USER_DEFAULTS, snapshot);
  // The cache keeps the old snapshot then, or every later save would fail in the same way.
  if (EFI_ERROR(status)) {
    ShowSaveFailure();
  } else {
    ReplaceCacheEntry(CurrentValueCache, SETUP_VAR_USER_DEFAULTS, snapshot);
  }
  return status;
}

void RestoreUserDefaults() {
  const Bytes snapshot = SetupVarCacheCopy(SETUP_VAR_USER_DEFAULTS);
  if (snapshot.empty()) return;

  const PasswordPlaces passwords;
  ByteReader reader(snapshot);
  for (uint32_t remaining = reader.U32(); remaining > 0; --remaining) {
    const auto record = reader.Read<UserDefaultsRecord>();
    const ByteView data = reader.Bytes(record.size);
    if (!reader.Ok()) break;
    const std::optional<uint32_t> index = FindVariableOf(record);
    if (index && !std::ranges::count(kNotRestored, *index))
      passwords.CopyAllElse(*index, data, CurrentValueCache[*index]);
  }
  HookAfterRestoreUserDefaults();
  ResetRequired = true;
}
