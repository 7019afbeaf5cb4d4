#include "gui/pages/usb_save_failure.h"

#include "generated/strings.h"

std::optional<EFI_STRING_ID> UsbSaveFailure(const WriteResult& result, EFI_STRING_ID notWritten) {
  if (!EFI_ERROR(result.status)) return std::nullopt;
  if (result.status == EFI_WRITE_PROTECTED) return STR_CAPTURE_READ_ONLY;
  // A folder with no room for another entry is a full drive too.
  if (result.step == WriteStep::kWrite || result.status == EFI_VOLUME_FULL) return notWritten;
  return STR_CAPTURE_UNSUPPORTED_DRIVE;
}
