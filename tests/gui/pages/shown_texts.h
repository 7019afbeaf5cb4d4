// What the page or dialog on show says, for the tests that read what the user is told.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "platform/base/text.h"

namespace test {

// The texts of the page or dialog on show that are not empty, in the order of its items.
inline std::vector<std::string> ShownTexts() {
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
