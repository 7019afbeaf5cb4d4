// The protocol through which the board's drivers reach the values being edited, and what it answers when setup holds
// none or cannot show anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "driver/setup_helper.h"
#include "engine/browser/browser.h"
#include "engine/hooks/hooks.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/vars/cache.h"
#include "engine/vars/defaults.h"
#include "engine/vars/save.h"
#include "platform/base/byte_writer.h"
#include "platform/base/event.h"
#include "platform/base/format.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/setup_helper.h"
#include "platform/protocols/setup_signals.h"
#include "post/boot/boot_options.h"
#include "post/boot/boot_order.h"
#include "tests/engine/engine_fixture.h"
#include "tests/firmware/clock.h"

// The allocator's hooks, which the address sanitizer of the host build provides.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

using SetupHelperTest = EngineTest;

constexpr VariableId kBootOrder{u"BootOrder", EFI_GLOBAL_VARIABLE};
constexpr VariableId kDefaultBootOrder{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};

void WriteBootOption(uint16_t number) {
  const Bytes end = {0x7F, 0xFF, 4, 0};
  const std::u16string name = Format(u"Boot%04X", number);
  const Bytes option = ByteWriter()
                           .U32(LOAD_OPTION_ACTIVE)
                           .U16(static_cast<uint16_t>(end.size()))
                           .Utf16String(u"Disk")
                           .Bytes(end)
                           .Take();
  ASSERT_EQ(WriteVariable({name.c_str(), EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, option), EFI_SUCCESS);
}

Bytes Order(std::initializer_list<uint16_t> numbers) {
  ByteWriter order;
  for (uint16_t number : numbers) order.U16(number);
  return order.Take();
}

// Blocks whose contents are looked at as they are freed, when it is too late for the test to look. Nothing here may
// allocate: the hook runs inside the allocator.
class FreeWatch {
 public:
  static void Watch(const void* block, size_t size) {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
    ASSERT_LT(count_, watched_.size());
    watched_[count_++] = {block, size, false, false};
  }
  static size_t Count() { return count_; }
  static bool Freed(size_t i) { return watched_[i].freed; }
  static bool FreedBlank(size_t i) { return watched_[i].freedBlank; }

 private:
  struct Block {
    const void* block;
    size_t size;
    bool freed;
    bool freedBlank;
  };

  static void OnMalloc(const volatile void*, size_t) {}
  static void OnFree(const volatile void* freed) {
    for (size_t i = 0; i < count_; ++i) {
      Block& watched = watched_[i];
      if (watched.block != freed) continue;
      const auto* bytes = static_cast<const volatile uint8_t*>(freed);
      watched.freed = true;
      watched.freedBlank = std::all_of(bytes, bytes + watched.size, [](uint8_t byte) { return byte == 0; });
    }
  }

  inline static std::array<Block, 8> watched_;
  inline static size_t count_ = 0;
};

TEST_F(SetupHelperTest, FindsOnlyValuesThatSetupHolds) {
  EnterSetup();
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  const VariableId& setup = SetupVariable::kId;
  void* data = nullptr;
  uint64_t size = 0;
  ASSERT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_SUCCESS);
  EXPECT_EQ(data, CurrentValueCache[SETUP_VAR_SETUP].data());
  EXPECT_EQ(size, CurrentValueCache[SETUP_VAR_SETUP].size());

  // A variable that storage lacks, and then no values at all: the pointer is left as it was.
  void* const untouched = &size;
  CurrentValueCache[SETUP_VAR_SETUP].clear();
  data = untouched;
  EXPECT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_NOT_FOUND);
  EXPECT_EQ(data, untouched);
  BrowserTeardown(EFI_SUCCESS);
  EXPECT_EQ(helper->FindCachedVariable(setup.name, &setup.guid, &data, &size), EFI_NOT_READY);
  EXPECT_EQ(data, untouched);
}

// Other drivers look their variables up by name and GUID, and two devices of one driver declare the same store: the
// lookup matches both exactly and takes the first record. A second start of setup keeps the one interface and
// announces it again.
TEST_F(SetupHelperTest, FindsTheFirstRecordOfExactlyThatNameAndGuid) {
  EnterSetup();
  static int announced = 0;
  Event ready;
  ASSERT_EQ(ready.NotifyOnProtocol(SETUP_HELPER_READY_SIGNAL_GUID, [](EFI_EVENT, void*) { ++announced; }), EFI_SUCCESS);
  HookSetupEnteredLate();
  HookSetupEnteredLate();
  EXPECT_EQ(LocateHandles<BrixSetupHelperProtocol>().size(), 1u);
  EXPECT_EQ(announced, 2);
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);

  constexpr EFI_GUID kStore = "0D3C6A1E-5B27-4C88-9E41-7F2A6B8C9D10"_guid;
  test::Ifr forms;
  forms.FormSet(kStore, 1).VarStore(1, kStore, "Data", 4).Form(1, 2);
  forms.Checkbox({.prompt = 3, .id = 1, .store = 1, .offset = 0}).End().End();
  const std::vector<std::u16string> texts = {u"Form set", u"Form", u"Question"};
  test::FormDriver first(forms, texts, "6B1E2C3D-4A5F-4E60-8172-93A4B5C6D7E8"_guid);
  test::FormDriver second(forms, texts, "6B1E2C3D-4A5F-4E60-8172-93A4B5C6D7E9"_guid);
  first.stores = {{u"Data", Bytes{1, 0, 0, 0}}};
  second.stores = {{u"Data", Bytes{2, 0, 0, 0}}};
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  std::vector<uint32_t> declared;
  for (uint32_t index = 0; index < SetupVariableList.size(); ++index) {
    if (SetupVariableList[index].name == u"Data" && SetupVariableList[index].guid == kStore) declared.push_back(index);
  }
  ASSERT_EQ(declared.size(), 2u);

  const VariableId& setup = SetupVariable::kId;
  struct Lookup {
    const char16_t* name;
    EFI_GUID guid;
    std::optional<uint32_t> found;
  };
  const Lookup lookups[] = {
      {setup.name, setup.guid, SETUP_VAR_SETUP},
      {u"setup", setup.guid, std::nullopt},
      {setup.name, kStore, std::nullopt},
      {u"Data", kStore, declared[0]},
      {u"Dat", kStore, std::nullopt},
      {u"Data", setup.guid, std::nullopt},
  };
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(Narrow(lookup.name));
    void* data = nullptr;
    uint64_t size = 0;
    const EFI_STATUS status = helper->FindCachedVariable(lookup.name, &lookup.guid, &data, &size);
    if (!lookup.found) {
      EXPECT_EQ(status, EFI_NOT_FOUND);
      EXPECT_FALSE(data);
      continue;
    }
    ASSERT_EQ(status, EFI_SUCCESS);
    // The cache's own bytes, not a copy of them.
    EXPECT_EQ(data, CurrentValueCache[*lookup.found].data());
    EXPECT_EQ(size, CurrentValueCache[*lookup.found].size());
  }
  void* data = nullptr;
  uint64_t size = 0;
  ASSERT_EQ(helper->FindCachedVariable(u"Data", &kStore, &data, &size), EFI_SUCCESS);
  EXPECT_TRUE(std::ranges::equal(ByteView(static_cast<const uint8_t*>(data), size), Bytes{1, 0, 0, 0}));
}

// Board drivers keep what the protocol hands out, so a value that moves must leave nothing behind that they cannot
// read, and the table must follow it at once, with its new size.
TEST_F(SetupHelperTest, TheTableFollowsEntriesThatMoveAndWhatTheyLeftStaysReadable) {
  PowerOnBoard();
  for (uint16_t number : {1, 2, 3}) WriteBootOption(number);
  ASSERT_EQ(WriteVariable(kBootOrder, kNonVolatileRuntime, Order({1})), EFI_SUCCESS);
  ASSERT_EQ(WriteVariable(kDefaultBootOrder, kNonVolatileRuntime, Order({3, 2, 1, 9})), EFI_SUCCESS);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  ASSERT_EQ(LoadSetupDataAndCaches(), EFI_SUCCESS);
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  VariableCacheTables tables{};
  ASSERT_EQ(helper->GetVariableCache(&tables), EFI_SUCCESS);
  const CachedVariable* const table = tables.cache;
  const size_t count = SetupVariableList.size();

  struct Row {
    const char* write;
    uint32_t index;
    std::function<void()> run;
    bool grows;
  };
  const Row rows[] = {
      {"a question past the end of its variable", SETUP_VAR_SETUP,
       [] {
         const size_t end = CurrentValueCache[SETUP_VAR_SETUP].size();
         ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, end, Bytes(8, 0x5A)), EFI_SUCCESS);
       },
       true},
      // The board's default order still names an option that has gone since it was written.
      {"the defaults of a boot order longer than it", SETUP_VAR_BOOT_ORDER,
       [] { ApplyDefaultValues(StdDefaultsCache, nullptr); }, true},
      // The order holds one place for each option, and two more were found since the values were loaded.
      {"a move in the boot order", SETUP_VAR_BOOT_ORDER,
       [] {
         for (uint16_t number : {4, 5}) WriteBootOption(number);
         ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
         ASSERT_EQ(SetupVarCacheWriteNumber(SETUP_VAR_BOOT_ORDER, 2, 2, 3), EFI_SUCCESS);
       },
       true},
      // Another driver added options meanwhile.
      {"a discard that reads a longer boot order", SETUP_VAR_BOOT_ORDER,
       [] {
         for (uint16_t number : {6, 7}) WriteBootOption(number);
         ASSERT_EQ(WriteVariable(kBootOrder, kNonVolatileRuntime, Order({7, 6, 5, 4, 3, 2, 1})), EFI_SUCCESS);
         ASSERT_TRUE(LoadPreviousValues(false));
       },
       true},
      {"an option deleted from the boot order", SETUP_VAR_BOOT_ORDER,
       [] { ASSERT_EQ(DeleteBootOption(2), EFI_SUCCESS); }, false},
      {"the user's defaults, saved for the first time", SETUP_VAR_USER_DEFAULTS,
       [] { ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS); }, true},
  };
  std::vector<Bytes> left;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.write);
    const SetupVariableRecord& record = SetupVariableList[row.index];
    void* data = nullptr;
    uint64_t size = 0;
    if (helper->FindCachedVariable(record.name.c_str(), &record.guid, &data, &size) == EFI_SUCCESS) {
      ASSERT_EQ(data, CurrentValueCache[row.index].data());
    }
    const Bytes before(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    row.run();
    const VariableCacheEntry& entry = CurrentValueCache[row.index];
    EXPECT_EQ(table[row.index].data, entry.data());
    EXPECT_EQ(table[row.index].size, entry.size());
    EXPECT_EQ(entry.size() > before.size(), row.grows);
    if (!row.grows || !data) continue;
    // It moved, and the old place still holds what it held: reading it is no read of freed memory.
    EXPECT_NE(data, entry.data());
    EXPECT_TRUE(std::ranges::equal(ByteView(static_cast<const uint8_t*>(data), before.size()), before));
    FreeWatch::Watch(data, before.size());
    left.push_back(before);
  }
  // A table asked for again is the same array.
  ASSERT_EQ(helper->GetVariableCache(&tables), EFI_SUCCESS);
  EXPECT_EQ(tables.cache, table);

  // Setup holds passwords as they were typed: what the values left behind is wiped before it is freed.
  ASSERT_EQ(FreeWatch::Count(), left.size());
  const auto holdsSomething = [](const Bytes& value) {
    return std::ranges::any_of(value, [](uint8_t byte) { return byte; });
  };
  ASSERT_TRUE(std::ranges::all_of(left, holdsSomething));
  BrowserTeardown(EFI_SUCCESS);
  for (size_t i = 0; i < FreeWatch::Count(); ++i) {
    EXPECT_TRUE(FreeWatch::Freed(i)) << i;
    EXPECT_TRUE(FreeWatch::FreedBlank(i)) << i;
  }
  for (size_t index = 0; index < count; ++index) {
    EXPECT_FALSE(table[index].data) << index;
    EXPECT_EQ(table[index].size, 0u) << index;
  }
}

// A form set that arrives while setup runs adds variables: a driver that kept the table it had still reads what that
// table holds, and sees the new variables in the table that it asks for next.
TEST_F(SetupHelperTest, VariablesAddedMeanwhileAreInTheNextTable) {
  EnterSetup();
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  VariableCacheTables first{};
  ASSERT_EQ(helper->GetVariableCache(&first), EFI_SUCCESS);
  const uint32_t count = first.variableList[0];
  ASSERT_EQ(count, SetupVariableList.size());

  constexpr EFI_GUID kAdded = "5E0A4C2D-93B1-4F6E-A7D8-1C2B3E4F5A60"_guid;
  test::Ifr forms;
  forms.FormSet(kAdded, 1).VarStore(1, kAdded, "Data", 4).Form(1, 2);
  forms.Checkbox({.prompt = 3, .id = 1, .store = 1, .offset = 0}).End().End();
  test::FormDriver added(forms, {u"Form set", u"Form", u"Question"}, kAdded);
  added.stores = {{u"Data", Bytes{1, 0, 0, 0}}};
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  ASSERT_GT(SetupVariableList.size(), count);

  VariableCacheTables second{};
  ASSERT_EQ(helper->GetVariableCache(&second), EFI_SUCCESS);
  EXPECT_NE(second.cache, first.cache);
  EXPECT_EQ(second.variableList[0], SetupVariableList.size());
  EXPECT_EQ(first.variableList[0], count);
  const std::optional<uint32_t> data = FindSetupVariable(u"Data", kAdded);
  ASSERT_TRUE(data);
  ASSERT_GE(*data, count);
  EXPECT_EQ(second.cache[*data].data, CurrentValueCache[*data].data());
  EXPECT_EQ(second.cache[*data].size, 4u);

  // Both follow a variable that both have.
  const size_t end = CurrentValueCache[SETUP_VAR_SETUP].size();
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_SETUP, end, Bytes(8, 0x5A)), EFI_SUCCESS);
  for (const VariableCacheTables& tables : {first, second}) {
    EXPECT_EQ(tables.cache[SETUP_VAR_SETUP].data, CurrentValueCache[SETUP_VAR_SETUP].data());
    EXPECT_EQ(tables.cache[SETUP_VAR_SETUP].size, end + 8);
  }
}

// Outside the graphical setup nothing would draw these dialogs, and nothing could close them.
TEST_F(SetupHelperTest, DialogsOutsideSetupAreRefused) {
  EnterSetup();
  InstallSetupHelperProtocol();
  const auto* helper = LocateProtocol<BrixSetupHelperProtocol>();
  ASSERT_TRUE(helper);
  char16_t input[8] = u"kept";
  uint64_t result = 1;
  sim::Start([&] { result = helper->ShowNoticeBox(nullptr, 0, 0, input, 7); });
  ASSERT_TRUE(sim::RunUntilStopped(std::chrono::seconds(5)));
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(std::u16string(input), u"kept");

  static bool called = false;
  EFI_STATUS status = EFI_SUCCESS;
  sim::Start([&] {
    status = helper->LaunchUserProfile([](ProfileMode, uint64_t*, void**) {
      called = true;
      return ProfileResult::kDone;
    });
  });
  ASSERT_TRUE(sim::RunUntilStopped(std::chrono::seconds(5)));
  EXPECT_EQ(status, EFI_NOT_READY);
  EXPECT_FALSE(called);
}

}  // namespace
