// Saving and discarding: the boot order's write-back, the language, writes that fail, and which writes are changes.
#include <gmock/gmock.h>

#include "driver/setup_helper.h"
#include "engine/strings/languages.h"
#include "engine/vars/cache.h"
#include "engine/vars/defaults.h"
#include "engine/vars/save.h"
#include "generated/board_forms.h"
#include "gui/pages/board/fan_curve.h"
#include "gui/pages/board/fan_data.h"
#include "platform/base/byte_writer.h"
#include "platform/base/format.h"
#include "platform/base/text.h"
#include "platform/protocols/board_variables.h"
#include "post/boot/boot_options.h"
#include "tests/engine/engine_fixture.h"

namespace {

using testing::ElementsAre;

constexpr VariableId kBootOrder{u"BootOrder", EFI_GLOBAL_VARIABLE};
constexpr VariableId kLanguage{u"PlatformLang", EFI_GLOBAL_VARIABLE};
constexpr size_t kActiveCores = offsetof(board::forms::Setup, activeCores);

void WriteBootOption(uint16_t number, uint32_t attributes) {
  const Bytes end = {0x7F, 0xFF, 4, 0};
  const std::u16string name = Format(u"Boot%04X", number);
  const Bytes option =
      ByteWriter().U32(attributes).U16(static_cast<uint16_t>(end.size())).Utf16String(u"Disk").Bytes(end).Take();
  ASSERT_EQ(WriteVariable({name.c_str(), EFI_GLOBAL_VARIABLE}, kNonVolatileRuntime, option), EFI_SUCCESS);
}

uint32_t BootOptionAttributes(uint16_t number) {
  const std::u16string name = Format(u"Boot%04X", number);
  return ReadAt<uint32_t>(ReadVariable({name.c_str(), EFI_GLOBAL_VARIABLE}).value()).value();
}

Bytes Order(std::initializer_list<uint16_t> numbers) {
  ByteWriter order;
  for (uint16_t number : numbers) order.U16(number);
  return order.Take();
}

using SaveTest = EngineTest;

// The built-in setup data gives its first positions fixed meanings: some hold plain UEFI variables whatever their
// records say, and writes to setup's own counts and scratch values are no changes of the user's.
TEST(FixedPositionsTest, HoldUpToTheEndsOfTheirRuns) {
  struct Row {
    uint32_t index;
    bool usesVariableServices;
    bool countsAsChange;
  };
  const Row rows[] = {
      {0, false, true},  {2, true, true},   {3, true, true},    {4, true, false},   {9, true, false},
      {15, true, false}, {16, false, true}, {17, false, false}, {20, false, false}, {21, false, true},
      {22, true, false}, {24, true, false}, {25, true, false},  {26, false, false}, {30, false, false},
      {31, false, true}, {46, false, true}, {47, true, true},   {54, true, true},   {55, false, true},
  };
  SetupVariableList.assign(60, SetupVariableRecord{.name = u"Plain", .size = 2});
  CurrentValueCache.assign(SetupVariableList.size(), Bytes(2));
  for (const Row& row : rows) {
    EXPECT_EQ(UsesVariableServices(row.index), row.usesVariableServices) << row.index;
    ValuesChanged = false;
    ASSERT_EQ(SetupVarCacheWrite(row.index, 0, Bytes{1, 2}), EFI_SUCCESS) << row.index;
    EXPECT_EQ(ValuesChanged, row.countsAsChange) << row.index;
  }
}

TEST_F(SaveTest, TheBootOrderDecidesWhichOptionsAreActive) {
  PowerOnBoard();
  WriteBootOption(1, LOAD_OPTION_ACTIVE);
  WriteBootOption(2, 0);
  WriteBootOption(3, LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);
  ASSERT_EQ(WriteVariable(kBootOrder, kNonVolatileRuntime, Order({1, 2, 3})), EFI_SUCCESS);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  ASSERT_EQ(LoadSetupDataAndCaches(), EFI_SUCCESS);

  CurrentValueCache[SETUP_VAR_BOOT_ORDER] = Order({2, BootOrderDisabledValue, 3});
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  EXPECT_EQ(ReadVariable(kBootOrder).value(), Order({2, 1, 3}));
  EXPECT_EQ(BootOptionAttributes(1) & LOAD_OPTION_ACTIVE, 0u);
  EXPECT_EQ(BootOptionAttributes(2) & LOAD_OPTION_ACTIVE, LOAD_OPTION_ACTIVE);
  EXPECT_EQ(BootOptionAttributes(3), LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN);

  // An order that was never read leaves the options as they are.
  CurrentValueCache[SETUP_VAR_BOOT_ORDER].clear();
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  EXPECT_EQ(ReadVariable(kBootOrder).value(), Order({2, 1, 3}));
  EXPECT_EQ(BootOptionAttributes(2) & LOAD_OPTION_ACTIVE, LOAD_OPTION_ACTIVE);
}

TEST_F(SaveTest, ADiscardAfterASaveKeepsTheSavedLanguage) {
  EnterSetup();
  BuildLanguageList();
  ASSERT_GT(LanguageList.size(), 2u);
  const std::string entered = AsciiFromBytes(ReadVariable(kLanguage).value());
  // The language goes to storage as soon as it is chosen.
  ASSERT_EQ(SetupVarCacheWrite(SETUP_VAR_LANGUAGE, 0, ElementBytes(std::string_view("\2\0", 2))), EFI_SUCCESS);
  const std::string second = AsciiFromBytes(ReadVariable(kLanguage).value());
  ASSERT_NE(second, entered);
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  ASSERT_TRUE(LoadPreviousValues(false));
  EXPECT_EQ(AsciiFromBytes(ReadVariable(kLanguage).value()), second);

  // A position beyond the languages is refused, and nothing is written.
  const uint16_t beyond = 0x7FFF;
  EXPECT_EQ(SetupVarCacheWrite(SETUP_VAR_LANGUAGE, 0, BytesOf(beyond)), EFI_INVALID_PARAMETER);
  EXPECT_EQ(AsciiFromBytes(ReadVariable(kLanguage).value()), second);
  uint8_t narrow = 0xEE;
  ASSERT_EQ(SetupVarCacheRead(SETUP_VAR_LANGUAGE, 0, MutableBytesOf(narrow)), EFI_SUCCESS);
  EXPECT_EQ(narrow, 2);
}

TEST_F(SaveTest, AWriteThatFailsIsReportedAndTheRestIsSaved) {
  EnterSetup();
  sim::Variables().beforeWrite = [](const sim::StoredVariable& write) {
    return write.name == u"Setup" ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  };
  WriteCacheRange(CurrentValueCache, SETUP_VAR_SETUP, kActiveCores, Bytes{3});
  const uint16_t timeout = 9;
  WriteCacheRange(CurrentValueCache, SETUP_VAR_TIMEOUT, 0, BytesOf(timeout));
  EXPECT_FALSE(SaveAllChangesNoConfirm());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(ReadVariableAs<uint16_t>({u"Timeout", EFI_GLOBAL_VARIABLE}), timeout);
  EXPECT_NE(ReadVariable(board::forms::Setup::kId).value().at(kActiveCores), 3);
  // What could not be written stays to be saved again.
  EXPECT_EQ(CurrentValueCache[SETUP_VAR_SETUP][kActiveCores], 3);
}

}  // namespace

namespace {

TEST_F(SaveTest, AnAppliedFanCurveIsStoredWithTheSave) {
  EnterSetup();
  InstallSetupHelperProtocol();
  LoadFanData();
  FanCurve curve = FanWorkingRecords[0].curves[*FanCurveSlot(FanProfile::kManual)];
  curve.temperature[2] = 25;
  ApplyFanSettings(kFirstFanNumber, FanProfile::kManual, curve, FanOutputMode::kPwm, false);
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  const Bytes stored = ReadVariable(FanVariable::kId).value();
  ASSERT_GE(stored.size(), sizeof(FanVariable::Fan));
  EXPECT_EQ(stored[0], FanVariable::kPwm);
  EXPECT_EQ(stored[1], static_cast<uint8_t>(FanProfile::kManual));
  EXPECT_EQ(stored[offsetof(FanVariable::Fan, secondTemperature)], 25);
}

}  // namespace
