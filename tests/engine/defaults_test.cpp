// Defaults: the firmware's default store, the forms' own defaults, and the snapshot of the user's own.
#include <gmock/gmock.h>

#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "generated/board_forms.h"
#include "platform/base/byte_reader.h"
#include "platform/base/byte_writer.h"
#include "platform/base/text.h"
#include "tests/engine/engine_fixture.h"

namespace {

using board::forms::Passwords;
using board::forms::Setup;
using testing::Each;
using testing::Not;

constexpr VariableId kStdDefaults{u"StdDefaults", "4599D26F-1A11-49B8-B91F-858745CFF824"_guid};
constexpr VariableId kUserDefaults{u"UserDefaults", "C4CC0DE8-0687-4022-9B77-ED83CD9A0D0A"_guid};
constexpr VariableId kLanguage{u"PlatformLang", EFI_GLOBAL_VARIABLE};
constexpr size_t kActiveCores = offsetof(Setup, activeCores);
// The fixed part of a snapshot record before its data: 4 bytes of index, 2 of size, 16 of GUID and
// 80 of name.
constexpr size_t kUserDefaultsRecordSize = 102;

// A record of a default store: a head names the variable, a data-only record is a newer version of its data.
Bytes NvarRecord(ByteView data, uint32_t next, const VariableId* head) {
  // Only a head carries the GUID and name; a data-only record is found through the chain that
  // leads to it.
  ByteWriter body;
  if (head) body.Write(head->guid).AsciiString(Narrow(head->name));
  body.Bytes(data);
  constexpr uint8_t kValid = 0x80, kAsciiName = 0x02, kInlineGuid = 0x04, kDataOnly = 0x08;
  const uint8_t flags = head ? kValid | kAsciiName | kInlineGuid : kValid | kDataOnly;
  // The header is 4 + 2 + 3 + 1 = 10 bytes, which the size field includes. The link to the next
  // version has 24 bits, written as a low 16-bit part and a high byte.
  return ByteWriter()
      .U32(0x5241564E)
      .U16(static_cast<uint16_t>(10 + body.Size()))
      .U16(static_cast<uint16_t>(next))
      .U8(static_cast<uint8_t>(next >> 16))
      .U8(flags)
      .Bytes(body.View())
      .Take();
}

Bytes SetupWithActiveCores(uint8_t cores) {
  Bytes setup(std::begin(Setup::kDefaults), std::end(Setup::kDefaults));
  setup[kActiveCores] = cores;
  return setup;
}

Bytes PasswordRecord(std::u16string_view administrator) {
  Bytes record(sizeof(Passwords));
  std::ranges::copy(ElementBytes(administrator), record.begin() + offsetof(Passwords, administrator));
  return record;
}

using DefaultsTest = EngineTest;

TEST_F(DefaultsTest, TheNewestVersionInTheDefaultStoreWins) {
  PowerOnBoard();
  // Built just to be measured. The link counts from the start of its own record, so it equals the
  // record's length, which doesn't depend on the link's value.
  const Bytes head = NvarRecord(SetupWithActiveCores(3), 0, &Setup::kId);
  Bytes store = NvarRecord(SetupWithActiveCores(3), static_cast<uint32_t>(head.size()), &Setup::kId);
  // The newer version, with 5 cores. Its link of 0xFFFFFF ends the chain.
  Append(store, NvarRecord(SetupWithActiveCores(5), 0xFFFFFF, nullptr));
  ASSERT_EQ(WriteVariable(kStdDefaults, kVolatileBootOnly, store), EFI_SUCCESS);
  // The machine's current value is 2, the old default 3 and the new default 5, so the result shows
  // which source was used.
  ASSERT_EQ(WriteVariable(Setup::kId, Setup::kAttributes, SetupWithActiveCores(2)), EFI_SUCCESS);
  ASSERT_EQ(WriteVariable(Passwords::kId, Passwords::kAttributes, PasswordRecord(u"secret")), EFI_SUCCESS);
  // Six bytes, so that the terminator is stored with the five letters.
  ASSERT_EQ(WriteVariable(kLanguage, kNonVolatileRuntime, ElementBytes(std::string_view("fr-FR", 6))), EFI_SUCCESS);
  EnterSetup();

  ApplyDefaultValues(StdDefaultsCache, nullptr);
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  EXPECT_EQ(ReadVariable(Setup::kId).value().at(kActiveCores), 5);
  // The quiet-boot byte after the passwords is an ordinary question.
  EXPECT_EQ(ReadVariable(Passwords::kId).value().at(offsetof(Passwords, logo)), Passwords::kDefaults[80]);
  // Loading defaults resets settings, but the password bytes must come through unchanged.
  EXPECT_EQ(CopyOf(ByteView(ReadVariable(Passwords::kId).value()).first(kPasswordBytes)),
            CopyOf(ByteView(PasswordRecord(u"secret")).first(kPasswordBytes)));
  EXPECT_EQ(AsciiFromBytes(ReadVariable(kLanguage).value()), "fr-FR");
}

TEST_F(DefaultsTest, UserDefaultsComeBackWithoutThePasswords) {
  EnterSetup();
  WriteCacheRange(CurrentValueCache, SETUP_VAR_PASSWORDS, 0, PasswordRecord(u"before"));
  WriteCacheRange(CurrentValueCache, SETUP_VAR_SETUP, kActiveCores, Bytes{4});
  // The snapshot is taken from the cache, so the two values above need no save first.
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);

  uint32_t attributes = 0;
  const Bytes snapshot = ReadVariable(kUserDefaults, &attributes).value();
  EXPECT_FALSE(attributes & EFI_VARIABLE_RUNTIME_ACCESS);
  ByteReader reader(snapshot);
  const uint32_t count = reader.U32();
  std::vector<uint32_t> indexes;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t index = reader.U32();
    const uint16_t size = reader.U16();
    // Skips the GUID and name; the index and size, 6 bytes, are already read.
    reader.Bytes(kUserDefaultsRecordSize - 6);
    const ByteView data = reader.Bytes(size);
    ASSERT_TRUE(reader.Ok());
    EXPECT_EQ(size, CurrentValueCache[index].size()) << index;
    if (index == SETUP_VAR_PASSWORDS) {
      // The record for the passwords is present at full size, but its first 80 bytes are blanked,
      // so no password reaches the snapshot.
      EXPECT_THAT(data.first(80), Each(0));
    }
    indexes.push_back(index);
  }
  // The count and the sizes must account for the whole variable.
  EXPECT_TRUE(reader.Rest().empty());
  for (uint32_t leftOut : {3, 4, 7, 8, 11, 12}) EXPECT_THAT(indexes, Not(testing::Contains(leftOut)));
  EXPECT_THAT(indexes, testing::Contains(SETUP_VAR_SETUP));

  // Both values change after the snapshot. Restoring must bring back the 4 cores but keep the
  // later password instead of the blanked one.
  WriteCacheRange(CurrentValueCache, SETUP_VAR_PASSWORDS, 0, PasswordRecord(u"after"));
  WriteCacheRange(CurrentValueCache, SETUP_VAR_SETUP, kActiveCores, Bytes{7});
  RestoreUserDefaults();
  EXPECT_EQ(CurrentValueCache[SETUP_VAR_SETUP][kActiveCores], 4);
  EXPECT_EQ(SetupVarCacheCopy(SETUP_VAR_PASSWORDS, sizeof(Passwords)), PasswordRecord(u"after"));
}

// The operating system can write the snapshot, so nothing in it is trusted.
TEST_F(DefaultsTest, ADamagedSnapshotChangesNothingOutsideItsVariables) {
  EnterSetup();
  const VariableCache entered = CurrentValueCache;
  const auto name = ElementBytes(std::u16string_view(u"Setup"));
  ByteWriter tooLong;
  // A proper record for Setup, its name padded to 80 bytes, except that it claims 0xFFFF bytes of
  // data when 600 follow.
  tooLong.U32(1).U32(SETUP_VAR_SETUP).U16(0xFFFF).Write(Setup::kId.guid).Bytes(name).Bytes(Bytes(80 - name.size()));
  tooLong.Bytes(Bytes(600, 0xEE));
  // The other snapshot announces the largest possible count and holds no record at all.
  const Bytes snapshots[] = {ByteWriter().U32(0xFFFFFFFF).Take(), tooLong.Take()};
  for (const Bytes& snapshot : snapshots) {
    CurrentValueCache[SETUP_VAR_USER_DEFAULTS] = snapshot;
    RestoreUserDefaults();
    // Compares every other variable with its state on entry; the snapshot's own slot was
    // overwritten by the test.
    for (size_t index = 0; index < entered.size(); ++index) {
      if (index != SETUP_VAR_USER_DEFAULTS) {
        EXPECT_EQ(CurrentValueCache[index], entered[index]) << index;
      }
    }
  }
}

}  // namespace
