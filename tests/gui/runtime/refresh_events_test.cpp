// A driver that signals a question's refresh group while the graphical setup runs: the loop reads the question again
// between its passes, and not while the driver's own code is on the stack.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/browser/questions.h"
#include "engine/setup/setup_data.h"
#include "platform/base/event.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"
#include "tests/support/gui_fixture.h"

namespace {

// The fixture starts a driver with one numeric question, enters setup and records in changing_ the
// values that the driver's callback gets with the CHANGING action. The test alters the stored byte
// directly, signals the group and looks at changing_ twice: before Settle, when it must be empty,
// and after it, when it must hold the new value.
constexpr EFI_GUID kMonitorFormSet = "A83F1C6E-4D27-4B90-9E15-3C6B8D02F7A4"_guid;
constexpr EFI_GUID kReadingsChanged = "51D7E8A2-90C4-4F3B-A6E1-7B2C5D9F0E83"_guid;
constexpr EFI_QUESTION_ID kReading = 1;

test::Ifr MonitorForms() {
  test::Ifr forms;
  forms.FormSet(kMonitorFormSet, 1).VarStore(1, kMonitorFormSet, "Data", 2).Form(1, 2);
  // The callback flag is what entitles the question to calls of the driver's callback; without it
  // changing_ would stay empty.
  forms.Numeric({.prompt = 3, .id = kReading, .store = 1, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK}, 0, 255, 1, true)
      .Op(EFI_IFR_REFRESH_ID_OP, EFI_IFR_REFRESH_ID{{}, kReadingsChanged})
      .End();
  return forms.End().End();
}

class RefreshEventsTest : public SetupScreens {
 protected:
  RefreshEventsTest() {
    InstallGuiDevices();
    monitor_.emplace(MonitorForms(), std::vector<std::u16string>{u"Monitor", u"Readings", u"Fan"}, kMonitorFormSet);
    // The question reads the byte at offset 0, which starts at 20, so the 35 stored later is a
    // real change.
    monitor_->stores = {{u"Data", Bytes{20, 0}}};
    monitor_->callback = [this](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t, EFI_IFR_TYPE_VALUE* value,
                                EFI_BROWSER_ACTION_REQUEST*) {
      if (action == EFI_BROWSER_ACTION_CHANGING) changing_.push_back(value->u8);
      return EFI_SUCCESS;
    };
    // An ASSERT cannot be used in a constructor, since it returns from the function on failure.
    EXPECT_EQ(test::StartDriver(), EFI_SUCCESS);
    EnterSetup();
    // Drops whatever entering setup has recorded, so that the test sees only calls that follow the
    // signal.
    changing_.clear();
  }

  const ControlRecord* Reading() const {
    for (const ControlRecord* control : LiveControls()) {
      // A question's number alone could match a control of another form set, so the handle is
      // compared too.
      if (control->handle == monitor_->HiiHandle() && control->questionId == kReading && control->opcode)
        return control;
    }
    return nullptr;
  }

  std::optional<test::FormDriver> monitor_;
  std::vector<uint8_t> changing_;
};

TEST_F(RefreshEventsTest, TheLoopReadsASignalledQuestionAgain) {
  ASSERT_TRUE(Reading());
  monitor_->stores[0].second[0] = 35;
  ASSERT_EQ(SignalEventGroup(kReadingsChanged), EFI_SUCCESS);
  EXPECT_TRUE(changing_.empty());
  Settle();
  // Comparing the whole vector also proves that the callback ran once and not repeatedly.
  EXPECT_EQ(changing_, std::vector<uint8_t>{35});
  EXPECT_EQ(GetControlNumber(*Reading()), 35u);
}

}  // namespace
