// Opening one form of the setup data on the screen, for the tests of what its page shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/setup/setup_data.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/dashboard.h"
#include "platform/base/text.h"
#include "tests/support/gui_fixture.h"

namespace test {

// The first form that the driver with `handle` gave setup, or nullptr.
inline const PageRecord* FindDriverPage(EFI_HII_HANDLE handle) {
  const auto page = std::ranges::find_if(
      PageList, [handle](const PageRecord& record) { return record.IsLive() && record.handle == handle; });
  return page == PageList.end() ? nullptr : &*page;
}

// Shows the page in the Advanced shell, as following a link to it from there would.
inline void OpenPageInShell(const PageRecord* page) {
  ASSERT_TRUE(page);
  const uint16_t number = page->number;
  GuiUser::Post([number] {
    ShowAdvancedShell();
    GoToFormPage(number);
  });
  ASSERT_EQ(CurrentFormPageNumber, number);
  ASSERT_TRUE(CurrentFormPage);
}

// The texts of the page or dialog on show.
inline std::vector<std::string> DisplayedTexts() {
  std::vector<std::string> texts;
  if (!DisplayedPage) return texts;
  DisplayedPage->ForEach([&](ItemNode& item) {
    const WidgetValue value = GetItemText(item.descriptor);
    const auto* text = std::get_if<std::u16string>(&value);
    if (text && !text->empty()) texts.push_back(Narrow(*text));
  });
  return texts;
}

}  // namespace test
