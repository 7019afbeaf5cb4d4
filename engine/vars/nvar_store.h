// Reads the variable-store images in which the firmware keeps its defaults. Records grow from the start of the image
// and a table of their GUIDs from its end; a changed variable chains its newer versions onto its first record.
#pragma once

#include <optional>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/uefi/types.h"

class NvarStore {
 public:
  explicit NvarStore(ByteView image) : image_(image) {}

  // The newest sound version. Damage hides variables; it is never an error.
  std::optional<ByteView> NvarGetVariable(std::u16string_view name, const EFI_GUID& guid) const;

 private:
  struct Record;

  std::optional<Record> NvarIsValidRecord(size_t offset) const;
  ByteView NvarFollowUpdates(Record head) const;

  ByteView image_;
};
