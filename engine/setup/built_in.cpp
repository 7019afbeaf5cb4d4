#include "engine/setup/built_in.h"

#include "platform/base/byte_reader.h"
#include "platform/base/firmware_file.h"
#include "platform/base/text.h"

namespace {

constexpr uint16_t kKindMask = 0xFFF;

BuiltInSetupData builtIn;

class SetupDataReader {
 public:
  explicit SetupDataReader(ByteView data) : reader_(data), header_(reader_.Read<SetupDataHeader>()) {}

  bool Ok() const { return reader_.Ok(); }
  const SetupDataHeader& Header() const { return header_; }

  template <typename T>
  T At(size_t offset) {
    reader_.Seek(offset);
    return reader_.Read<T>();
  }

  std::vector<BuiltInPage> Pages() {
    std::vector<BuiltInPage> pages;
    for (uint32_t offset : Offsets(At<uint32_t>(header_.pageList))) {
      const auto stored = At<StoredPage>(offset);
      BuiltInPage page{{.formSet = stored.formSet,
                        .formId = stored.formId,
                        .title = stored.title,
                        .number = static_cast<uint16_t>(pages.size()),
                        .parent = stored.parent,
                        .flags = stored.flags}};
      for (uint32_t control : Offsets(stored.controlCount)) page.controls.push_back(Control(control));
      pages.push_back(std::move(page));
    }
    return pages;
  }

  std::vector<SetupVariableRecord> Variables(size_t list) {
    std::vector<SetupVariableRecord> records;
    for (uint32_t offset : Offsets(At<uint32_t>(list))) {
      const auto stored = At<StoredVariableRecord>(list + offset);
      records.push_back({.guid = stored.guid,
                         .name = Utf16FromBytes(BytesOf(stored.name)).substr(0, SetupVariableRecord::kMaxNameLength),
                         .attributes = stored.attributes,
                         .varStoreId = stored.varStoreId,
                         .flags = stored.flags,
                         .varStoreInfo = stored.varStoreInfo,
                         .size = stored.size});
    }
    return records;
  }

  std::vector<FormSetIdentity> FormSets() {
    const size_t list = header_.formSetIdentityList;
    std::vector<FormSetIdentity> identities;
    for (uint32_t offset : Offsets(At<uint32_t>(list))) {
      const auto stored = At<StoredFormSetIdentity>(list + offset);
      identities.push_back({stored.guid, stored.formSetClass, stored.subclass});
    }
    return identities;
  }

  std::vector<StoredFormSetLength> PackageLengths() {
    reader_.Seek(header_.formSetLengthTable);
    return ReadArray<StoredFormSetLength>(reader_.Bytes(header_.specialVarstoreList - header_.formSetLengthTable));
  }

 private:
  std::vector<uint32_t> Offsets(size_t count) { return ReadArray<uint32_t>(reader_.Bytes(count * sizeof(uint32_t))); }

  BuiltInControl Control(size_t offset) {
    const auto stored = At<StoredControl>(header_.controlDataArea + offset);
    ControlRecord record{.kind = static_cast<CONTROL_KIND>(stored.kind & kKindMask),
                         .flags = stored.flags,
                         .page = stored.page,
                         .questionId = stored.questionId,
                         .variable = stored.variable,
                         .prompt = stored.prompt,
                         .help = stored.help,
                         .devicePathToken = stored.devicePathToken,
                         .targetPage = stored.targetPage,
                         .targetQuestionId = stored.targetQuestionId};
    record.manufacturingDefault = CopyOf(reader_.Bytes(stored.width));
    record.standardDefault = CopyOf(reader_.Bytes(stored.width));
    for (size_t i = 0; i < stored.defaultCount; ++i) {
      record.defaultEntries.push_back({reader_.U16(), CopyOf(reader_.Bytes(stored.width))});
    }
    return {std::move(record), stored.opcode, stored.condition};
  }

  ByteReader reader_;
  SetupDataHeader header_;
};

}  // namespace

bool BuiltInSetupData::HasFormSet(const EFI_GUID& guid) const {
  return std::ranges::any_of(pages,
                             [&](const BuiltInPage& page) { return formSets[page.record.formSet].guid == guid; });
}

const BuiltInSetupData& BuiltIn() { return builtIn; }

EFI_STATUS LoadSetupDataBlob(EFI_HANDLE image) {
  for (size_t instance = 0;; ++instance) {
    const std::optional<Bytes> section = ReadImageFileSection(image, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance);
    if (!section) return EFI_NOT_FOUND;
    if (ReadAt<EFI_GUID>(*section) == SETUP_DATA_SECTION_GUID) {
      return MapSetupDataTables(ByteView(*section).subspan(sizeof(EFI_GUID)));
    }
  }
}

EFI_STATUS MapSetupDataTables(ByteView data) {
  SetupDataReader reader(data);
  BuiltInSetupData tables{reader.Pages(), reader.Variables(reader.Header().variableList), reader.FormSets(),
                          reader.PackageLengths()};
  std::vector<SetupVariableRecord> specialStores = reader.Variables(reader.Header().specialVarstoreList);
  const auto strings = reader.At<StoredScreenStrings>(reader.Header().screenStrings);

  const auto isSound = [&tables](const BuiltInPage& page) {
    return page.record.formSet < tables.formSets.size() && page.record.parent < tables.pages.size() &&
           std::ranges::all_of(page.controls, [&tables](const BuiltInControl& control) {
             return control.record.variable < tables.variables.size();
           });
  };
  if (!reader.Ok() || tables.pages.empty() || tables.variables.empty() || !std::ranges::all_of(tables.pages, isSound)) {
    return EFI_VOLUME_CORRUPTED;
  }

  builtIn = std::move(tables);
  SpecialVarstoreList = std::move(specialStores);
  SetupScreenStrings = {strings.title, strings.version, strings.banner};
  UseBuiltInTables();
  return EFI_SUCCESS;
}

void UseBuiltInTables() {
  PageList.clear();
  for (const BuiltInPage& page : builtIn.pages) PageList.push_back(page.record);
  SetupVariableList.assign(builtIn.variables.begin(), builtIn.variables.end());
  FormSetIdentityList.assign(builtIn.formSets.begin(), builtIn.formSets.end());
}

StoredVariableRecord ToStoredRecord(const SetupVariableRecord& record) {
  StoredVariableRecord stored{.guid = record.guid,
                              .attributes = record.attributes,
                              .varStoreId = record.varStoreId,
                              .flags = record.flags,
                              .varStoreInfo = record.varStoreInfo,
                              .handle = record.handle,
                              .size = record.size};
  CopyToField(stored.name, record.name);
  return stored;
}
