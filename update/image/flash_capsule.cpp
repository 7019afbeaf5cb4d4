#include "update/image/flash_capsule.h"

#include "platform/base/hob.h"
#include "platform/base/variable.h"
#include "update/image/image_walker.h"

namespace {

// The wrapper's GUID, unless the board names another one in a variable.
constexpr EFI_GUID kDefaultWrapperGuid = "FC32D552-0564-5D54-8EBC-A4C8AA00D400"_guid;
constexpr VariableId kWrapperGuidVariable{u"FwUpdCapGuid", "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid};

}  // namespace

std::optional<ByteView> FindFlashUpdateCapsule() {
  const EFI_GUID wrapperGuid = ReadVariableAs<EFI_GUID>(kWrapperGuidVariable).value_or(kDefaultWrapperGuid);
  for (ByteView data : FindCapsules()) {
    if (const auto wrapper = ReadAt<EFI_CAPSULE_HEADER>(data); wrapper && wrapper->CapsuleGuid == wrapperGuid) {
      // The header size comes from the capsule's sender: one beyond its data would leave nothing to read.
      if (wrapper->HeaderSize > data.size()) continue;
      data = data.subspan(wrapper->HeaderSize);
    }
    const auto file = ReadAt<EFI_CAPSULE_HEADER>(data);
    if (!file || file->CapsuleGuid != kFirmwareCapsuleGuid || file->CapsuleImageSize > data.size()) continue;
    return data;
  }
  return std::nullopt;
}
