// The text-mode setup: its pages, the one on display, and the way that led there. The driver shows setup graphically
// and creates none itself.
#pragma once

#include "engine/browser/text_setup.h"
#include "textui/app/page_history.h"
#include "textui/app/text_page.h"
#include "textui/input/input_reader.h"
#include "textui/objects/hot_objects.h"

enum class PageChange : uint8_t { kNone = 0, kTopLevel = 1, kSubPage = 2 };

class TextApplication : public TextClass<TextApplication, TextObject>, public TextSetup {
 public:
  TextApplication();
  ~TextApplication() override;

  // A page for every page of the setup data, the function keys and the areas that take clicks.
  EFI_STATUS Initialize();
  // A page without a package list keeps its number but gets no object.
  EFI_STATUS AddPage(const PageRecord& page);

  // What Esc does: back to the previous page, or the question whether to leave setup.
  void LeaveCurrentPage();
  // Back from a sub-page to the page that it was entered from, unless a rule of the page objects.
  void ReturnFromSubPage(TextPage& page);

  TextPage* Page(size_t number) const { return number < pages.size() ? pages[number].get() : nullptr; }
  void RequestPageChange(PageChange kind) {
    pageChangeRequested = true;
    pageChangeKind = kind;
  }
  void RequestExit() { exitRequested = true; }

  // Runs setup until the user leaves it: reads actions, hands them to the page shown and then to the application,
  // and draws.
  void Run();

  EFI_STATUS OnAction(TEXT_ACTION& action);

  // What the engine asks of a text-mode setup.
  uint16_t ShownPage() const override { return currentPage; }
  void RequestRedraw() override { redrawRequested = true; }
  void AbandonEdit() override;
  void Release() override { exitRequested = false; }

  TextInputReader reader;
  std::vector<std::unique_ptr<TextPage>> pages;  // by page number; null for a page without a package list
  std::vector<std::unique_ptr<TextHotKey>> hotKeys;
  std::vector<std::unique_ptr<TextHotClick>> hotClicks;
  uint16_t currentPage = 0;
  PageHistory history;
  bool exitAnswer = false;  // the user has agreed to leave
  bool pageChangeRequested = true;
  PageChange pageChangeKind = PageChange::kNone;
  bool redrawRequested = true;
  bool exitRequested = false;
  bool pagesStale = false;  // form sets came or went

 private:
  void ShowCurrentPage();
  void RebuildPages();
};

inline TextApplication* TextApplicationInstance = nullptr;
