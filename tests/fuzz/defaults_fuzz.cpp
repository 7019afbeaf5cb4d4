// The firmware's default stores, and the user's own defaults, both of which the operating system can rewrite.

#include "engine/setup/setup_data.h"
#include "engine/vars/cache.h"
#include "engine/vars/nvar_store.h"
#include "engine/vars/save.h"
#include "platform/base/byte_reader.h"
#include "tests/support/engine_setup.h"

namespace {

VariableCache entered;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (EFI_ERROR(test::EnterSetup())) __builtin_trap();
  entered = CurrentValueCache;
  return 0;
}

// A first byte of 0 makes the rest a default store; anything else makes it a snapshot of user defaults.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  const bool isStore = reader.U8() == 0;
  const Bytes image = CopyOf(reader.Rest());
  if (isStore) {
    const NvarStore store(image);
    for (const SetupVariableRecord& record : SetupVariableList) store.NvarGetVariable(record.name, record.guid);
    return 0;
  }
  CurrentValueCache[SETUP_VAR_USER_DEFAULTS] = image;
  RestoreUserDefaults();
  for (size_t index = 0; index < entered.size(); ++index) {
    if (index != SETUP_VAR_USER_DEFAULTS && CurrentValueCache[index].size() != entered[index].size()) __builtin_trap();
  }
  CurrentValueCache = entered;
  return 0;
}
