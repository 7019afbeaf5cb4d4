// The driver's start, the merge of the board's forms, and what a first boot writes.
#include <gmock/gmock.h>

#include <set>

#include "engine/ifr/accessors.h"
#include "engine/setup/merged_data.h"
#include "engine/vars/cache.h"
#include "engine/vars/save.h"
#include "generated/board_forms.h"
#include "platform/base/protocol.h"
#include "platform/protocols/post_manager.h"
#include "tests/engine/engine_fixture.h"

namespace {

using testing::ElementsAre;

EFI_STATUS NoSendForm(const EFI_FORM_BROWSER2_PROTOCOL*, EFI_HII_HANDLE*, size_t, const EFI_GUID*, EFI_FORM_ID,
                      const EFI_SCREEN_DESCRIPTOR*, EFI_BROWSER_ACTION_REQUEST*) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS NoCallback(const EFI_FORM_BROWSER2_PROTOCOL*, size_t*, char16_t*, bool, const EFI_GUID*, const char16_t*) {
  return EFI_UNSUPPORTED;
}
const EFI_FORM_BROWSER2_PROTOCOL stockBrowser{NoSendForm, NoCallback};

using StartTest = EngineTest;

TEST_F(StartTest, ReplacesTheStockFormBrowser) {
  PowerOnBoard();
  EFI_HANDLE stock = nullptr;
  ASSERT_EQ(InstallProtocol(stock, &stockBrowser), EFI_SUCCESS);

  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const std::vector<EFI_HANDLE> browsers = LocateHandles<EFI_FORM_BROWSER2_PROTOCOL>();
  ASSERT_EQ(browsers.size(), 1u);
  EXPECT_NE(HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(browsers[0]), &stockBrowser);
  EXPECT_TRUE(HandleProtocol<PostManagerProtocol>(browsers[0]));
}

TEST_F(StartTest, DoesNotStartWithoutItsSetupData) {
  PowerOnBoard();
  EFI_HANDLE stock = nullptr;
  ASSERT_EQ(InstallProtocol(stock, &stockBrowser), EFI_SUCCESS);

  EXPECT_TRUE(EFI_ERROR(StartDriver(false)));
  EXPECT_TRUE(LocateHandles<PostManagerProtocol>().empty());
  EXPECT_THAT(LocateHandles<EFI_FORM_BROWSER2_PROTOCOL>(), ElementsAre(stock));
}

TEST_F(StartTest, MergesTheBoardFormsIntoTheBuiltInPages) {
  EnterSetup();
  ASSERT_GE(SetupVariableList.size(), 55u);
  EXPECT_EQ(SetupVariableList[SETUP_VAR_SETUP].name, u"Setup");
  EXPECT_EQ(SetupVariableList[SETUP_VAR_SETUP].size, 458);
  EXPECT_EQ(SetupVariableList[SETUP_VAR_ADDED_PAGE_COUNT].name, u"DynamicPageCount");
  EXPECT_EQ(SetupVariableList[SETUP_VAR_TIMEOUT].name, u"Timeout");
  EXPECT_TRUE(SetupVariableList[SETUP_VAR_SETUP].Has(VARIABLE_FLAG_EFI));
  EXPECT_TRUE(SetupVariableList[SETUP_VAR_ADDED_PAGE_COUNT].Has(VARIABLE_FLAG_EFI));
  EXPECT_EQ(ReadVariableAs<uint16_t>({u"Timeout", EFI_GLOBAL_VARIABLE}), 3);

  // The root page links to the first form and to each tab.
  std::vector<uint16_t> linked;
  for (const ControlRecord* entry : PageList[kRootPage].controls) {
    if (entry->kind == CONTROL_KIND_SUBMENU && entry->targetPage < PageList.size())
      linked.push_back(PageList[entry->targetPage].formId);
  }
  for (uint16_t tab : {10001, 10003, 10004, 10009, 10010, 10013, 10015, 10017, 10018}) {
    EXPECT_THAT(linked, testing::Contains(tab));
  }

  // The compiler's offsets held, so the built-in pages were bound, not parsed again.
  ASSERT_GE(PageList.size(), 2u);
  EXPECT_EQ(PageList[1].formId, 10001);
  size_t questions = 0;
  for (const PageRecord& page : PageList) {
    if (page.number == kRootPage || !page.IsLive()) continue;
    for (const ControlRecord* control : page.controls) {
      if (!control->opcode) continue;
      ++questions;
      EXPECT_EQ(control->handle, page.handle);
      EXPECT_EQ(control->questionId, IfrGetQuestionId(control->opcode)) << "page " << page.number;
    }
  }
  EXPECT_GT(questions, 50u);

  // Favourites are kept by keys that are unique within each form; the root page is setup's own list of forms.
  for (const PageRecord& page : PageList) {
    if (page.number == kRootPage) continue;
    std::set<uint16_t> keys;
    for (const ControlRecord* control : page.controls) {
      EXPECT_TRUE(keys.insert(control->favouriteKeyA).second) << "page " << page.number;
    }
  }

  // The board's values are the ones in storage.
  const Bytes stored = ReadVariable(board::forms::Setup::kId).value();
  EXPECT_EQ(CurrentValueCache[SETUP_VAR_SETUP], stored);
}

TEST_F(StartTest, CompletesAShortPasswordRecord) {
  PowerOnBoard();
  const Bytes shortRecord(80, 0x11);
  ASSERT_EQ(WriteVariable(board::forms::Passwords::kId, board::forms::Passwords::kAttributes, shortRecord),
            EFI_SUCCESS);
  EnterSetup();
  uint32_t attributes = 0;
  const Bytes record = ReadVariable(board::forms::Passwords::kId, &attributes).value();
  ASSERT_EQ(record.size(), 81u);
  EXPECT_EQ(record.back(), 0);
  EXPECT_TRUE(std::equal(shortRecord.begin(), shortRecord.end(), record.begin()));
  EXPECT_FALSE(attributes & EFI_VARIABLE_RUNTIME_ACCESS);
}

TEST_F(StartTest, SavingWithoutAnEditChangesNoSetting) {
  EnterSetup();
  const auto before = StoredVariables();
  sim::Variables().writes.clear();
  ASSERT_TRUE(SaveAllChangesNoConfirm());
  // A save counts itself, for the boot policies; that count is no setting.
  auto after = StoredVariables();
  std::erase_if(after, [](const auto& variable) { return variable.first == u"SetUpdateCountVar"; });
  EXPECT_EQ(after, before);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
