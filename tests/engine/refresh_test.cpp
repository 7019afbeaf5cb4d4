// Values that change behind setup's back: questions whose driver signals their refresh group, and the READ expressions
// of a form map. Setup reads them again, but believes in a change only when somebody made one.
#include <gmock/gmock.h>

#include "engine/browser/callbacks.h"
#include "engine/browser/conditions.h"
#include "engine/browser/questions.h"
#include "engine/setup/dynamic_form_sets.h"
#include "engine/vars/cache.h"
#include "platform/base/event.h"
#include "tests/engine/engine_fixture.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kSensorFormSet = "6C1E9A52-7B3D-4F08-A2C4-9E5D3B71F026"_guid;
constexpr EFI_GUID kSensorPath = "E4B7290D-5A1C-4E63-8F2B-D70C9A164B35"_guid;
constexpr EFI_GUID kReadingsChanged = "2F9D6B14-C83A-4E57-B0E1-5A7C4D92E368"_guid;
constexpr EFI_GUID kStandardFormMethod = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;

enum Question : EFI_QUESTION_ID {
  kWatched = 0x300,  // interactive, refreshed by the group
  kReading,          // refreshed by the group only
  kTrigger,          // interactive
  kMapped,           // on the form map, read by THIS
};

test::Ifr RefreshedBy(const EFI_GUID& group) {
  return test::Ifr().Op(EFI_IFR_REFRESH_ID_OP, EFI_IFR_REFRESH_ID{{}, group}).End();
}

test::Ifr SensorForms() {
  test::Ifr forms;
  forms.FormSet(kSensorFormSet, 1).VarStore(1, kSensorFormSet, "Data", 4).Form(1, 2);
  forms.Numeric({.prompt = 3, .id = kWatched, .store = 1, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK}, 0, 255, 1, true)
      .Then(RefreshedBy(kReadingsChanged));
  forms.Numeric({.prompt = 3, .id = kReading, .store = 1, .offset = 1}, 0, 255, 1, true)
      .Then(RefreshedBy(kReadingsChanged));
  forms.Checkbox({.prompt = 3, .id = kTrigger, .store = 1, .offset = 2, .flags = EFI_IFR_FLAG_CALLBACK});
  forms.End();

  // Form 2 is a form map with the standard method, titled by token 2.
  const Bytes method = ByteWriter().U16(2).Write(kStandardFormMethod).Take();
  forms.Op(EFI_IFR_FORM_MAP_OP, EFI_IFR_FORM_MAP{{}, 2}, true, method);
  forms.Numeric({.prompt = 3, .id = kMapped, .store = 1, .offset = 3}, 0, 255, 1, true)
      .Raw(EFI_IFR_READ_OP, {}, true)
      .Raw(EFI_IFR_THIS_OP)
      .End()
      .End();
  return forms.End().End();
}

class RefreshTest : public EngineTest {
 protected:
  RefreshTest() {
    PowerOnBoard();
    sensor_.emplace(SensorForms(), std::vector<std::u16string>{u"Sensor", u"Readings", u"Value"}, kSensorPath);
    sensor_->stores = {{u"Data", Bytes{5, 6, 0, 8}}};
    sensor_->callback = [this](EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t, EFI_IFR_TYPE_VALUE*,
                               EFI_BROWSER_ACTION_REQUEST*) {
      if (action != EFI_BROWSER_ACTION_CHANGING && action != EFI_BROWSER_ACTION_RETRIEVE) return EFI_UNSUPPORTED;
      calls_.push_back({question, action, depth_});
      ++depth_;
      if (question == kTrigger) SignalEventGroup(kReadingsChanged);
      --depth_;
      return EFI_SUCCESS;
    };
    EnterSetup();
    calls_.clear();
    ValuesChanged = false;
  }

  const ControlRecord& Control(Question question) { return *FindControl(sensor_->HiiHandle(), question); }
  Bytes& Stored() { return sensor_->stores[0].second; }

  struct Call {
    EFI_QUESTION_ID question;
    EFI_BROWSER_ACTION action;
    int depth;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls_;
  int depth_ = 0;
  std::optional<test::FormDriver> sensor_;
};

TEST_F(RefreshTest, ASignalledGroupIsReadAgainByTheLoopAndChangesNothingThatNobodyChanged) {
  ASSERT_EQ(SignalEventGroup(kReadingsChanged), EFI_SUCCESS);
  EXPECT_TRUE(calls_.empty()) << "only recorded when signalled";
  ASSERT_TRUE(RefreshEventsPending());

  ApplyRefreshEvents();
  EXPECT_FALSE(RefreshEventsPending());
  // The unchanged value is retrieved; the event itself then reports it as the driver's callback asks.
  EXPECT_THAT(calls_, ElementsAre(Call{kWatched, EFI_BROWSER_ACTION_RETRIEVE, 0},
                                  Call{kWatched, EFI_BROWSER_ACTION_CHANGING, 0}));
  EXPECT_FALSE(ValuesChanged);

  // A reading that the driver changed is taken over, as the driver's and not as the user's.
  Stored()[1] = 60;
  SignalEventGroup(kReadingsChanged);
  ApplyRefreshEvents();
  EXPECT_EQ(GetControlNumber(Control(kReading)), 60u);
  EXPECT_FALSE(ValuesChanged);
}

TEST_F(RefreshTest, ADriverThatSignalsInItsCallbackIsNotCalledAgainInsideIt) {
  SnapshotControlValue(&Control(kTrigger));
  SetControlNumber(Control(kTrigger), 1);
  ValuesChanged = false;
  ASSERT_EQ(InvokeControlCallback(Control(kTrigger), CALLBACK_REQUEST_CHANGE), EFI_SUCCESS);
  EXPECT_THAT(calls_, ElementsAre(Call{kTrigger, EFI_BROWSER_ACTION_CHANGING, 0}));
  EXPECT_TRUE(ValuesChanged) << "the user's edit, which the driver accepted";

  ApplyRefreshEvents();
  EXPECT_THAT(calls_, ElementsAre(Call{kTrigger, EFI_BROWSER_ACTION_CHANGING, 0},
                                  Call{kWatched, EFI_BROWSER_ACTION_RETRIEVE, 0},
                                  Call{kWatched, EFI_BROWSER_ACTION_CHANGING, 0}));
}

TEST_F(RefreshTest, AReadExpressionThatGivesTheHeldValueIsNoChange) {
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(EvaluateControlConditions(Control(kMapped)), CONTROL_SHOWN);
  EXPECT_EQ(GetControlNumber(Control(kMapped)), 8u);
  EXPECT_FALSE(ValuesChanged);

  // An edit is still one, and writing the same value again is not.
  SetControlNumber(Control(kMapped), 9);
  EXPECT_TRUE(ValuesChanged);
  ValuesChanged = false;
  SetControlNumber(Control(kMapped), 9);
  EXPECT_FALSE(ValuesChanged);
}

// Form sets go while setup runs, and setup ends: what was recorded for their questions goes with them.
TEST_F(RefreshTest, AnEventOfAFormSetThatWentIsDropped) {
  SignalEventGroup(kReadingsChanged);
  sensor_->Remove();
  ASSERT_EQ(ApplyPendingPackageChanges(), EFI_SUCCESS);
  ApplyRefreshEvents();
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
