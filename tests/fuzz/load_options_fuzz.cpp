// The variables that the operating system may write and that are read at every power-on: Boot####, Driver####, Key####,
// the two orders, BootNext and the legacy device order. The input is a list of variables, each a kind, a number and a
// length-prefixed value; the scan must keep the sound options and drop the rest.

#include <cstdlib>

#include "platform/base/byte_reader.h"
#include "platform/base/format.h"
#include "platform/base/variable.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"
#include "post/boot/hot_key_options.h"
#include "post/boot/legacy_dev_order.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/variables.h"

namespace {

constexpr EFI_GUID kOtherVendor = "3E58F1D2-6A41-4C7B-9E05-D1A8B2C3F471"_guid;

VariableId IdOf(uint8_t kind, uint8_t number, std::u16string& name) {
  switch (kind % 8) {
    case 0: name = Format(u"Boot%04X", number % 4); break;
    case 1: name = Format(u"Driver%04X", number % 4); break;
    case 2: name = Format(u"Key%04X", number % 4); break;
    case 3: name = u"BootOrder"; break;
    case 4: name = u"DriverOrder"; break;
    case 5: name = u"BootNext"; break;
    case 6: return {kLegacyDevOrderName, kLegacyDevOrderGuid};
    default: name = Format(u"Boot%04X", number % 4); return {name.c_str(), kOtherVendor};
  }
  return {name.c_str(), EFI_GLOBAL_VARIABLE};
}

}  // namespace

// The store as it was before the first input, so that each input starts from it.
std::vector<sim::StoredVariable> PoweredOnStore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sim::PowerOn();
  PoweredOnStore = sim::Variables().variables;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader({data, size});
  for (int i = 0; i < 16 && !reader.AtEnd(); ++i) {
    const uint8_t kind = reader.U8(), number = reader.U8();
    const uint8_t length = reader.U8();
    const ByteView value = reader.Bytes(std::min<size_t>(length, reader.Remaining()));
    if (!reader.Ok() || value.empty()) break;
    std::u16string name;
    const VariableId id = IdOf(kind, number, name);
    WriteVariable(id, kNonVolatileRuntime, value);
  }

  ScanBootOptions();
  for (const BootOptionRecord& option : BootOptionTable.boot) {
    if (!FindBootOption(option.number)) std::abort();
    (void)GetBootOptionDisplayName(option);
  }
  // The rebuilt order names no option twice, however often the stored one did.
  const OptionOrder order = ReadBootOrder();
  for (const uint16_t number : order) {
    if (std::ranges::count(order, number) != 1) std::abort();
  }

  sim::Variables() = {.variables = PoweredOnStore};
  return 0;
}
