// A driver's requests to apply or discard the values of its form.
#include <gmock/gmock.h>

#include "engine/browser/callbacks.h"
#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "tests/engine/engine_fixture.h"

namespace {

using testing::ElementsAre;

constexpr EFI_GUID kFormSet = "7D4A0E92-C5B1-4E38-96F2-3A8B1D7C5E40"_guid;
enum Question : EFI_QUESTION_ID { kApply = 0x400, kInside, kOutside };

// The form declares a larger store than the driver keeps, so one question lies beyond what is stored.
test::Ifr Forms() {
  test::Ifr forms;
  forms.FormSet(kFormSet, 1).VarStore(1, kFormSet, "Data", 4).Form(1, 2);
  forms.Checkbox({.prompt = 3, .id = kApply, .store = 1, .offset = 0, .flags = EFI_IFR_FLAG_CALLBACK});
  forms.Numeric({.prompt = 3, .id = kInside, .store = 1, .offset = 1}, 0, 255);
  forms.Numeric({.prompt = 3, .id = kOutside, .store = 1, .offset = 40}, 0, 255);
  return forms.End().End();
}

class PageValuesTest : public EngineTest {
 protected:
  PageValuesTest() {
    PowerOnBoard();
    driver_.emplace(Forms(), std::vector<std::u16string>{u"Form set", u"Form", u"Value"}, kFormSet);
    driver_->stores = {{u"Data", Bytes{0, 5, 0, 0}}};
    EnterSetup();
  }

  const ControlRecord& Control(Question question) { return *FindControl(driver_->HiiHandle(), question); }

  // Edits the checkbox, whose driver then makes the request.
  void Request(EFI_BROWSER_ACTION_REQUEST wanted) {
    driver_->callback = [wanted](EFI_BROWSER_ACTION action, EFI_QUESTION_ID, uint8_t, EFI_IFR_TYPE_VALUE*,
                                 EFI_BROWSER_ACTION_REQUEST* request) {
      if (action == EFI_BROWSER_ACTION_CHANGING) *request = wanted;
      return EFI_SUCCESS;
    };
    CurrentFormPageNumber = Control(kApply).page;
    const ControlRecord& apply = Control(kApply);
    SnapshotControlValue(&apply);
    SetControlNumber(apply, 1);
    ASSERT_EQ(InvokeControlCallback(apply, CALLBACK_REQUEST_CHANGE), EFI_SUCCESS);
  }

  std::optional<test::FormDriver> driver_;
};

TEST_F(PageValuesTest, ApplyingTheFormWritesWhatFitsTheStoredVariable) {
  EXPECT_EQ(GetControlNumber(Control(kInside)), 5u);
  SetControlNumber(Control(kInside), 9);
  SetControlNumber(Control(kOutside), 7);
  Request(EFI_BROWSER_ACTION_REQUEST_FORM_APPLY);
  // The request comes while the checkbox's change is still being asked about, so its old value is applied.
  EXPECT_THAT(driver_->stores[0].second, ElementsAre(0, 9, 0, 0));
}

TEST_F(PageValuesTest, DiscardingTheFormTakesBackWhatFitsTheStoredVariable) {
  SetControlNumber(Control(kInside), 9);
  SetControlNumber(Control(kOutside), 7);
  Request(EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD);
  EXPECT_EQ(GetControlNumber(Control(kInside)), 5u);
  EXPECT_EQ(GetControlNumber(Control(kOutside)), 7u);
}

}  // namespace
