// Form sets that drivers add, change and remove while setup runs.
#include <gmock/gmock.h>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/setup/merge.h"
#include "engine/strings/hii_protocols.h"
#include "engine/vars/cache.h"
#include "tests/engine/engine_fixture.h"

namespace {

constexpr EFI_GUID kHostFormSet = "3F8E2B61-0C4D-4A97-B5E3-72D1A9C64F08"_guid;
constexpr EFI_GUID kAddedFormSet = "9D27C4E5-61B8-4F3A-8E0D-B54A2C7F1E96"_guid;
constexpr VariableId kDynamicPageCount{u"DynamicPageCount", "B63BF800-F267-4F55-9217-E97FB3B69846"_guid};
constexpr EFI_QUESTION_ID kInstall = 0x200;
const std::vector<std::u16string> kStrings = {u"Form set", u"Form", u"Question"};

// Checkboxes that are on by default.
test::Ifr FormSetWithQuestions(const EFI_GUID& guid, std::initializer_list<EFI_QUESTION_ID> questions,
                               uint8_t flags = 0) {
  test::Ifr forms;
  forms.FormSet(guid, 1).VarStore(1, guid, "Data", 4).Form(1, 2);
  // Each question gets the next byte of the 4-byte store, so the order of the list decides where
  // its value lies.
  uint16_t offset = 0;
  for (EFI_QUESTION_ID id : questions)
    forms.Checkbox({.prompt = 3, .id = id, .store = 1, .offset = offset++, .flags = flags}, EFI_IFR_CHECKBOX_DEFAULT);
  return forms.End().End();
}

// An absent variable reads as empty and fails the size check.
uint64_t DynamicPageCount() {
  const Bytes count = ReadVariable(kDynamicPageCount).value_or(Bytes());
  EXPECT_EQ(count.size(), sizeof(uint64_t));
  return LoadUnsigned(count);
}

// Counts only live pages, because a removed form set's pages may stay in the list as dead records.
size_t LivePagesOf(EFI_HII_HANDLE handle) {
  return std::ranges::count_if(PageList,
                               [handle](const PageRecord& page) { return page.IsLive() && page.handle == handle; });
}

using DynamicFormSetTest = EngineTest;

// Takes one form set through its life: published inside a callback, published again with a second
// question, then withdrawn. Each change must first be applied before pages, controls and the page
// count follow.
TEST_F(DynamicFormSetTest, ACallbackAddsUpdatesAndRemovesAFormSet) {
  PowerOnBoard();
  test::FormDriver host(FormSetWithQuestions(kHostFormSet, {kInstall}, EFI_IFR_FLAG_CALLBACK), kStrings, kHostFormSet);
  host.stores = {{u"Data", Bytes(4)}};
  // Lives outside the callback, so the new driver outlasts the call that creates it and can be
  // destroyed later on purpose.
  std::optional<test::FormDriver> added;
  host.callback = [&](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t, EFI_IFR_TYPE_VALUE*,
                      EFI_BROWSER_ACTION_REQUEST*) {
    if (action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
    added.emplace(FormSetWithQuestions(kAddedFormSet, {1}), kStrings, kAddedFormSet);
    // Byte 0 belongs to question 1 and byte 1 to question 2. The 0 differs from the checkbox
    // default, which shows whether the driver's value was read.
    added->stores = {{u"Data", Bytes{0, 1, 0, 0}}};
    return EFI_SUCCESS;
  };
  EnterSetup();
  // A baseline, because the board's and the host's form sets may already count.
  const uint64_t before = DynamicPageCount();

  const ControlRecord& install = *FindControl(host.HiiHandle(), kInstall);
  SnapshotControlValue(&install);
  SetControlNumber(install, 1);
  ASSERT_EQ(InvokeControlCallback(install, CALLBACK_REQUEST_CHANGE), EFI_SUCCESS);
  ASSERT_TRUE(added);
  ASSERT_TRUE(PackageChangesPending());
  // The callback only queued the new package list; the pages are built here, after the callback
  // has returned.
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  EXPECT_EQ(DynamicPageCount(), before + 1);
  EXPECT_EQ(LivePagesOf(added->HiiHandle()), 1u);
  ASSERT_TRUE(FindControl(added->HiiHandle(), 1));
  // Its values are what its driver holds, not the defaults.
  EXPECT_EQ(GetControlNumber(*FindControl(added->HiiHandle(), 1)), 0u);
  EXPECT_EQ(FindControl(host.HiiHandle(), kInstall)->handle, host.HiiHandle());

  added->Update(FormSetWithQuestions(kAddedFormSet, {1, 2}), kStrings);
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  ASSERT_TRUE(FindControl(added->HiiHandle(), 2));
  // Question 2 lies at offset 1, where the driver holds 1.
  EXPECT_EQ(GetControlNumber(*FindControl(added->HiiHandle(), 2)), 1u);
  // An update replaces the pages of its form set and must not add to the count.
  EXPECT_EQ(DynamicPageCount(), before + 1);
  EXPECT_EQ(LivePagesOf(added->HiiHandle()), 1u);

  // Kept in a local, because the handle can't be asked for once the driver is gone.
  const EFI_HII_HANDLE removed = added->HiiHandle();
  added.reset();
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  EXPECT_EQ(DynamicPageCount(), before);
  EXPECT_EQ(LivePagesOf(removed), 0u);
  EXPECT_FALSE(FindControl(removed, 1));
}

// The database runs out of room for the second of the three watches. The entry fails, and no watch is left behind
// into the boot, where each driver's new package list would be queued for a setup that is not running.
TEST_F(DynamicFormSetTest, AnEntryThatCannotWatchEveryChangeLeavesNoWatch) {
  ASSERT_EQ(test::StartDriver(), EFI_SUCCESS);
  ASSERT_EQ(LocateHiiProtocols(), EFI_SUCCESS);
  // Static, because the replacement is a plain function pointer and its lambda can capture
  // nothing.
  static EFI_HII_DATABASE_PROTOCOL* database;
  static EFI_HII_DATABASE_PROTOCOL full;
  static int room;
  database = HiiDatabase;
  // A copy of the real protocol in which one function is replaced; the real table stays untouched.
  full = *database;
  room = 1;
  full.RegisterPackageNotify = [](EFI_HII_DATABASE_PROTOCOL::Self, uint8_t packageType, const EFI_GUID* packageGuid,
                                  EFI_HII_DATABASE_NOTIFY notify, EFI_HII_DATABASE_NOTIFY_TYPE type,
                                  EFI_HANDLE* registration) {
    // With room at 1, the first call passes and lowers it to 0, and the second finds 0 and fails.
    // That leaves one registered watch for the failing entry to take back.
    if (room-- == 0) return EFI_OUT_OF_RESOURCES;
    return database->RegisterPackageNotify(database, packageType, packageGuid, notify, type, registration);
  };
  HiiDatabase = &full;
  EXPECT_EQ(BuildSetupData(), EFI_OUT_OF_RESOURCES);
  // Puts the real database back before the driver below publishes its forms.
  HiiDatabase = database;

  // A watch left over would queue this new package list, so an empty queue shows that the first
  // one was removed.
  const test::FormDriver added(FormSetWithQuestions(kAddedFormSet, {1}), kStrings, kAddedFormSet);
  EXPECT_FALSE(PackageChangesPending());
}

}  // namespace
