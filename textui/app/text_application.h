// The text-mode setup: its pages, the one on display, and the way that led there. The driver shows setup graphically
// and creates none itself.
#pragma once

#include "textui/app/page_history.h"
#include "textui/app/text_page.h"
#include "textui/input/input_reader.h"

class TextApplication : public TextClass<TextApplication, TextObject> {
 public:
  // What Esc does: back to the previous page, or the question whether to leave setup.
  void LeaveCurrentPage();

  TextPage* Page(size_t number) const { return number < pages.size() ? pages[number].get() : nullptr; }

  EFI_STATUS OnAction(TEXT_ACTION& action);

  TextInputReader reader;
  std::vector<std::unique_ptr<TextPage>> pages;  // by page number; null for a page without a package list
  uint16_t currentPage = 0;
  PageHistory history;
  bool exitAnswer = false;  // the user has agreed to leave
};

inline TextApplication* TextApplicationInstance = nullptr;
