// Where the user is among the forms of the advanced-mode shell.
#pragma once

#include <cstdint>

#include "gui/binding/item_node.h"

enum NAVIGATION_DIRECTION : uint8_t { NAVIGATION_FORWARD, NAVIGATION_BACK, NAVIGATION_MY_SHELF_TAB };

// These become null when their item is freed.
inline ItemNode* CurrentFormPage = nullptr;
inline ItemNode* PreviousFormPage = nullptr;
inline ItemDescriptor* LastShellTab = nullptr;     // focusing it opens its page again
inline ItemDescriptor* ModeSwitchFocus = nullptr;  // what the shell focuses again after the dashboard
inline ItemDescriptor* DashboardFocus = nullptr;   // what the dashboard focuses again after the shell

inline uint16_t CurrentFormId = 0;
inline uint16_t RootFormPageNumber = 0;  // 0 when the board's form set is not among those shown

inline bool MyShelfMode = false;                                       // the page was reached from the favourites tab
inline uint8_t MyShelfDepth = 0;                                       // how many forms deep the user went from there
inline NAVIGATION_DIRECTION NavigationDirection = NAVIGATION_FORWARD;  // of the next page change

// Whether a page with this parent is a tab's own page.
inline bool IsTopLevelParent(uint16_t parentPageNumber) {
  return parentPageNumber == 0 || parentPageNumber == RootFormPageNumber;
}
