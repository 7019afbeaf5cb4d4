// Questions that their form asks to have read again while their page is on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/setup/setup_data.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/binding/item_values.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/shell.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/forms_builder.h"
#include "tests/support/gui_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr EFI_GUID kFormSet = "0B6E3F52-81C4-4A7D-9E26-5D4C1F83A970"_guid;

// Readings that the driver keeps up to date in its store, each asking to be read again every `seconds`.
struct Reading {
  EFI_QUESTION_ID question;
  uint8_t seconds;
  bool followed;
};
constexpr Reading kReadings[] = {
    {1, 1, false},  // shorter than a step of the countdown
    {2, 2, true},
    {3, 4, true},
};

test::Ifr ReadingForms() {
  test::Ifr forms;
  forms.FormSet(kFormSet, 1).VarStore(1, kFormSet, "Data", std::size(kReadings)).Form(1, 2);
  for (const Reading& reading : kReadings) {
    const uint16_t offset = reading.question - 1;
    forms.Numeric({.prompt = 3, .id = reading.question, .store = 1, .offset = offset}, 0, 255, 1, /*scope=*/true)
        .Op(EFI_IFR_REFRESH_OP, EFI_IFR_REFRESH{{}, reading.seconds})
        .End();
  }
  return forms.End().End();
}

class ItemRefreshTest : public SetupScreens {
 protected:
  ItemRefreshTest() {
    PowerOn();
    driver_.emplace(ReadingForms(), std::vector<std::u16string>{u"Sensors", u"Readings", u"Reading"}, kFormSet);
    driver_->stores = {{u"Data", Bytes(std::size(kReadings))}};
    EnterSetup();
  }

  void OpenReadingsForm() { test::OpenPageInShell(test::FindDriverPage(driver_->HiiHandle())); }

  // What the page shows for the question.
  static uint64_t Shown(EFI_QUESTION_ID question) {
    std::optional<uint64_t> shown;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* binding = item.descriptor.As<ControlBinding>();
      if (!binding || binding->control->questionId != question || item.descriptor.itemClass != ITEM_CLASS_CONTROL_VALUE)
        return;
      const WidgetValue value = GetItemText(item.descriptor);
      if (const auto* number = std::get_if<uint64_t>(&value)) shown = *number;
    });
    EXPECT_TRUE(shown) << "question " << question;
    return shown.value_or(0);
  }

  std::optional<test::FormDriver> driver_;
};

TEST_F(ItemRefreshTest, AReadingIsFollowedOnlyWhenItsIntervalMakesAStep) {
  OpenReadingsForm();
  for (const Reading& reading : kReadings) ASSERT_EQ(Shown(reading.question), 0u);
  for (uint8_t value : {7, 9}) {
    std::ranges::fill(driver_->stores.front().second, value);
    Wait(5s);
    for (const Reading& reading : kReadings) {
      EXPECT_EQ(Shown(reading.question), reading.followed ? value : 0u) << "every " << int{reading.seconds} << " s";
    }
  }
}

}  // namespace
