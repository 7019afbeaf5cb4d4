// What the save summary lists: changes of the questions since setup was entered, passwords without their text; and
// what of that the stored log keeps.
#include "gui/pages/change_log.h"

#include <gmock/gmock.h>

#include "engine/browser/questions.h"
#include "engine/setup/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "gui/binding/control_items.h"
#include "platform/base/text.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> Lines(ChangeLogReader reader = ChangeLogReader::kSummary) {
  std::vector<std::string> lines;
  for (const std::u16string& line : BuildSettingChangeLog(reader)) lines.push_back(Narrow(line));
  return lines;
}

std::vector<std::string> StoredLines() { return Lines(ChangeLogReader::kEventLog); }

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
  EXPECT_THAT(StoredLines(), IsEmpty()) << "the operating system can read the stored log";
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
  EXPECT_THAT(StoredLines(), ElementsAre("I/O Address [3f8]->[2f8]"));
  ASSERT_EQ(SetControlNumber(address, 0x3F8), EFI_SUCCESS);
  EXPECT_THAT(Lines(), IsEmpty());
}

// Another driver's form, whose conditions and prompts the test chooses.
constexpr EFI_GUID kFormSet = "2C6A51E8-93D4-4B0F-A7E2-58D1C3F96B14"_guid;
// A store of the setup's own lists: a condition on it makes the question below it stand for one of the list's
// entries, or for an action, and no setting.
constexpr EFI_GUID kBootOptionList = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
enum Question : EFI_QUESTION_ID {
  kSwitch = 0x500,
  kShown,
  kGrayed,
  kHidden,
  kFollower,
  kListCount,
  kListEntry,
  kTwin,
  kOtherTwin,
  kThirdTwin,
};

test::Ifr DriverForms() {
  test::Ifr forms;
  forms.FormSet(kFormSet, 1).VarStore(1, kFormSet, "Data", 9).VarStore(2, kBootOptionList, "Count", 2).Form(1, 2);
  forms.Numeric({.prompt = 3, .id = kSwitch, .store = 1, .offset = 0}, 0, 255);
  forms.Numeric({.prompt = 4, .id = kShown, .store = 1, .offset = 1}, 0, 255);
  forms.GrayOutIf().Bool(true).Numeric({.prompt = 5, .id = kGrayed, .store = 1, .offset = 2}, 0, 255).End();
  forms.SuppressIf().Bool(true).Numeric({.prompt = 6, .id = kHidden, .store = 1, .offset = 3}, 0, 255).End();
  // Hidden while the switch is 0.
  forms.SuppressIf().EqIdVal(kSwitch, 0);
  forms.Numeric({.prompt = 7, .id = kFollower, .store = 1, .offset = 4}, 0, 255).End();
  forms.Numeric({.prompt = 9, .id = kListCount, .store = 2, .offset = 0}, 0, 255);
  forms.SuppressIf().EqIdVal(kListCount, 1);
  forms.Numeric({.prompt = 10, .id = kListEntry, .store = 1, .offset = 8}, 0, 255).End();
  for (const Question twin : {kTwin, kOtherTwin, kThirdTwin}) {
    forms.Numeric({.prompt = 8, .id = twin, .store = 1, .offset = static_cast<uint16_t>(twin - kTwin + 5)}, 0, 255);
  }
  return forms.End().End();
}

class DriverChangeLog : public testing::Test {
 protected:
  DriverChangeLog() {
    test::PowerOnBoard();
    driver_.emplace(DriverForms(),
                    std::vector<std::u16string>{u"Device", u"Device Form", u"Switch", u"Shown", u"Grayed", u"Hidden",
                                                u"Follower", u"Twin", u"Count", u"Entry"},
                    kFormSet);
    driver_->stores = {{u"Data", Bytes(9, 0)}};
    EXPECT_EQ(test::EnterSetup(), EFI_SUCCESS);
    RememberOriginalValues();
  }

  void Set(Question question, uint64_t value) {
    for (const PageRecord& page : PageList) {
      for (const ControlRecord* control : page.controls) {
        if (control->handle == driver_->HiiHandle() && control->questionId == question) {
          ASSERT_EQ(SetControlNumber(*control, value), EFI_SUCCESS);
          return;
        }
      }
    }
    FAIL() << "no question " << question;
  }

  std::optional<test::FormDriver> driver_;
};

// Only what the user can see takes part, grayed or not: a change behind a condition that hides it is no change, and
// an entry of one of the setup's lists is no setting.
TEST_F(DriverChangeLog, AQuestionThatItsConditionsHideIsNotListed) {
  for (const Question question : {kShown, kGrayed, kHidden, kFollower, kListEntry}) Set(question, 9);
  EXPECT_THAT(Lines(), ElementsAre("Shown [0]->[9]", "Grayed [0]->[9]"));
  EXPECT_THAT(StoredLines(), IsEmpty()) << "the stored log keeps to the board's own forms";
  Set(kSwitch, 1);
  EXPECT_THAT(Lines(), ElementsAre("Switch [0]->[1]", "Shown [0]->[9]", "Grayed [0]->[9]", "Follower [0]->[9]"));
}

// Lines are told apart by what they say, so the same change of two questions of one prompt is one line.
TEST_F(DriverChangeLog, TheSameChangeUnderTheSamePromptIsListedOnce) {
  Set(kTwin, 4);
  Set(kOtherTwin, 4);
  Set(kThirdTwin, 5);
  EXPECT_THAT(Lines(), ElementsAre("Twin [0]->[4]", "Twin [0]->[5]"));
}

}  // namespace
