// Update indexes as a server might send them.

#include <string_view>

#include "update/net/update_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UpdateIndex index = AnalyzeIdx({reinterpret_cast<const char*>(data), size});
  if (index.entries.size() > UpdateIndex::kMaxEntries) __builtin_trap();
  return 0;
}
