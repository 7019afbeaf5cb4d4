// MyShelf's list as it is stored: loading and saving it, its defaults, and the limit on what a run may add.
#include <algorithm>
#include <vector>

#include "engine/setup/setup_data.h"
#include "gui/binding/control_items.h"
#include "gui/pages/my_shelf.h"
#include "platform/base/byte_reader.h"
#include "platform/base/variable.h"

namespace {

constexpr EFI_GUID kMyShelfGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
constexpr VariableId kRecordsVariable{u"MyShf", kMyShelfGuid};
constexpr VariableId kDeletedAllVariable{u"CheckFavDelAll", kMyShelfGuid};
constexpr uint32_t kRecordsAttributes =
    EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
// Beyond the records that were stored, the user may add this many in one run.
constexpr size_t kMostAdded = 100;
constexpr uint32_t kFlagAttributes = EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS;

#pragma pack(push, 1)
struct MyShelfRecord {
  uint16_t keyA;
  uint16_t keyB;
  uint16_t formId;

  friend bool operator==(const MyShelfRecord&, const MyShelfRecord&) = default;
};
#pragma pack(pop)
static_assert(sizeof(MyShelfRecord) == 6);

struct DefaultFavourite {
  uint16_t prompt;  // of the board's form set
  uint16_t formId;
};
constexpr DefaultFavourite kDefaultFavourites[] = {
    {2021, 10009}, {2067, 10009}, {1876, 10009}, {1880, 10009}, {1879, 10009}, {1883, 10009},
    {1886, 10009}, {1984, 10009}, {195, 10038},  {537, 10010},  {3086, 10010}, {38, 10015},
    {2480, 10015}, {36, 10090},   {1809, 10090}, {1250, 10015},
};

struct MyShelfState {
  std::vector<MyShelfRecord> records;
  size_t storedCount = 0;
  bool loaded = false;
};
MyShelfState State;

bool IsBoardForm(const PageRecord& page, uint16_t formId) {
  return page.IsLive() && page.formId == formId && page.FormSetGuid() == kSetupFormSetGuid;
}

bool AddUnique(const MyShelfRecord& record) {
  if (std::ranges::find(State.records, record) != State.records.end()) return false;
  if (State.records.size() >= State.storedCount + kMostAdded) return false;
  State.records.push_back(record);
  return true;
}

// In the order of the forms' pages, so a fresh list reads like the forms.
void BuildDefaultMyShelfRecords() {
  for (const PageRecord& page : PageList) {
    for (const ControlRecord* control : page.controls) {
      const bool isDefault = std::ranges::any_of(kDefaultFavourites, [&](const DefaultFavourite& favourite) {
        return IsBoardForm(page, favourite.formId) && control->prompt == favourite.prompt;
      });
      const FavouriteKeys keys = GetFavouriteKeys(*control);
      if (isDefault) AddUnique({keys.a, keys.b, page.formId});
    }
  }
}

// A list stands for many questions, so a record that names one is kept but shown nowhere.
const ControlRecord* FindFavourite(const MyShelfRecord& record) {
  for (const PageRecord& page : PageList) {
    if (!IsBoardForm(page, record.formId)) continue;
    for (const ControlRecord* control : page.controls) {
      if (GetFavouriteKeys(*control) != FavouriteKeys{record.keyA, record.keyB}) continue;
      return IsListControl(*control) ? nullptr : control;
    }
  }
  return nullptr;
}

MyShelfRecord RecordOf(const ControlRecord& control) {
  const FavouriteKeys keys = GetFavouriteKeys(control);
  const uint16_t formId = control.page < PageList.size() ? PageList[control.page].formId : 0;
  return {keys.a, keys.b, formId};
}

}  // namespace

bool MyShelfChanged = true;

void LoadMyShelf() {
  State = {};
  MyShelfChanged = true;
  // The variable is the OS's to write too: a size that is not whole records loses only its tail.
  const Bytes stored = ReadVariable(kRecordsVariable).value_or(Bytes{});
  ByteReader reader(stored);
  while (reader.Remaining() >= sizeof(MyShelfRecord)) {
    const MyShelfRecord record{reader.U16(), reader.U16(), reader.U16()};
    if (std::ranges::find(State.records, record) == State.records.end()) State.records.push_back(record);
  }
  State.storedCount = State.records.size();
  const auto deletedAll = ReadVariableAs<uint8_t>(kDeletedAllVariable);
  if (stored.empty() && deletedAll.value_or(0) == 0) BuildDefaultMyShelfRecords();
  State.loaded = true;
}

EFI_STATUS SaveMyShelf() {
  if (!State.loaded) return EFI_SUCCESS;
  Bytes bytes;
  for (const MyShelfRecord& record : State.records) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof record);
  }
  const EFI_STATUS status = WriteVariable(kRecordsVariable, kRecordsAttributes, bytes);
  // An empty list is stored as no variable, which may be gone already.
  return bytes.empty() && status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
}

bool AddMyShelfEntry(const ControlRecord& control) {
  if (!AddUnique(RecordOf(control))) return false;
  MyShelfChanged = true;
  WriteVariableAs(kDeletedAllVariable, kFlagAttributes, uint8_t{0});
  return true;
}

bool RemoveMyShelfRecord(const ControlRecord& control) {
  const auto found = std::ranges::find(State.records, RecordOf(control));
  if (found == State.records.end()) return false;
  State.records.erase(found);
  MyShelfChanged = true;
  return true;
}

void DeleteAllMyShelfFavourites() {
  WriteVariableAs(kDeletedAllVariable, kFlagAttributes, uint8_t{1});
  State.records.clear();
  MyShelfChanged = true;
}

void RecoverDefaultMyShelf() {
  State.records.clear();
  BuildDefaultMyShelfRecords();
  MyShelfChanged = true;
  WriteVariableAs(kDeletedAllVariable, kFlagAttributes, uint8_t{0});
}

size_t MyShelfFavouriteCount() { return State.records.size(); }

std::vector<const ControlRecord*> MyShelfFavouriteControls() {
  std::vector<const ControlRecord*> controls;
  for (const MyShelfRecord& record : State.records) {
    if (const ControlRecord* control = FindFavourite(record)) controls.push_back(control);
  }
  return controls;
}
