// Firmware archives as a server might send them.

#include "update/net/zip_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UnzipResult result = UnzipFirstEntry({data, size});
  if (!EFI_ERROR(result.status)) UsbImageFileName(result.entry.name);
  return 0;
}
