// What the save summary lists: changes of the board's questions since setup was entered, passwords without their text.
#include "gui/pages/change_log.h"

#include <gmock/gmock.h>

#include "engine/browser/questions.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "gui/binding/control_items.h"
#include "platform/base/text.h"
#include "tests/support/engine_setup.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ChangeLog : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::PowerOnBoard();
    ASSERT_EQ(test::EnterSetup(), EFI_SUCCESS);
  }
  void SetUp() override { RememberOriginalValues(); }

  static const ControlRecord& Question(std::u16string_view prompt) {
    for (const PageRecord& page : PageList) {
      for (const ControlRecord* control : page.controls) {
        if (LoadHiiString(control->handle, GetControlPromptToken(*control)) == prompt) return *control;
      }
    }
    ADD_FAILURE() << "no question " << Narrow(prompt);
    std::abort();
  }

  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const std::u16string& line : BuildSettingChangeLog()) lines.push_back(Narrow(line));
    return lines;
  }
};

TEST_F(ChangeLog, APasswordIsListedAsSetChangedOrClearedButNeverShown) {
  const ControlRecord& password = Question(u"Administrator Password");
  const Bytes none(IfrGetStorageWidth(password.opcode), 0);
  Bytes first = none;
  first[0] = 0x41;
  Bytes second = none;
  second[0] = 0x42;

  ASSERT_EQ(SetControlBytes(password, first), EFI_SUCCESS);
  EXPECT_THAT(Lines(), ElementsAre("Administrator Password []->[********]"));
  RememberOriginalValues();
  ASSERT_EQ(SetControlBytes(password, second), EFI_SUCCESS);
  EXPECT_THAT(Lines(), ElementsAre("Administrator Password [********]->[********]"));
  ASSERT_EQ(SetControlBytes(password, none), EFI_SUCCESS);
  EXPECT_THAT(Lines(), ElementsAre("Administrator Password [********]->[]"));
  ASSERT_EQ(SetControlBytes(password, first), EFI_SUCCESS);
  EXPECT_THAT(Lines(), IsEmpty()) << "the same field as before setup's entry";
}

TEST_F(ChangeLog, AHexadecimalNumberIsListedInLowerCaseAndAChangeUndoneIsNot) {
  const ControlRecord& address = Question(u"I/O Address");
  ASSERT_EQ(SetControlNumber(address, 0x2F8), EFI_SUCCESS);
  EXPECT_THAT(Lines(), ElementsAre("I/O Address [3f8]->[2f8]"));
  ASSERT_EQ(SetControlNumber(address, 0x3F8), EFI_SUCCESS);
  EXPECT_THAT(Lines(), IsEmpty());
}

}  // namespace
