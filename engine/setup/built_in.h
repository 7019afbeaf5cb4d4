// The setup data that the build puts into the driver's firmware file: the board's own forms, already parsed.
#pragma once

#include <vector>

#include "engine/setup/setup_data.h"
#include "engine/setup/setup_data_format.h"
#include "platform/base/bytes.h"

// Its opcodes are still offsets into a forms package that has yet to be found in the HII database.
struct BuiltInControl {
  ControlRecord record;
  size_t opcodeOffset = 0;
  size_t conditionOffset = 0;
};

struct BuiltInPage {
  PageRecord record;
  std::vector<BuiltInControl> controls;
};

struct BuiltInSetupData {
  std::vector<BuiltInPage> pages;
  std::vector<SetupVariableRecord> variables;
  std::vector<FormSetIdentity> formSets;
  std::vector<StoredFormSetLength> FormSetLengthTable;

  bool HasFormSet(const EFI_GUID& guid) const;
};

const BuiltInSetupData& BuiltIn();

// Finds the section in the image's own firmware file and maps it.
EFI_STATUS LoadSetupDataBlob(EFI_HANDLE image);
// EFI_VOLUME_CORRUPTED, with nothing changed, for data that is not sound.
EFI_STATUS MapSetupDataTables(ByteView data);

// Makes the built-in tables the current ones.
void UseBuiltInTables();

StoredVariableRecord ToStoredRecord(const SetupVariableRecord& record);
