// The advanced-mode shell: toolbar, tabs, the area of the form pages, help line, hardware monitor and bottom bar.
#pragma once

#include <cstdint>
#include <string>

#include "gui/binding/item_node.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/top_bar.h"

enum SHELL_ITEM : ItemId {
  SHELL_ROOT = TOP_BAR_FIRST_OWN_ITEM,
  SHELL_SETUP_PAGE,
  SHELL_TAB_BAR,
  SHELL_FORM_AREA,
  SHELL_HELP_LINE,
  SHELL_BOTTOM_BAR,
};

extern ItemTree ShellRoot;

// Set while a tab is opened by the program rather than by the user.
extern bool ShellTabFocusing;

// Builds the shell and the pages of its tabs, once a visit. It takes long, so setup builds it a step a pass after its
// first frame unless it starts in the shell, and whatever shows the shell builds the rest first.
void BuildAdvancedShell();
// Builds the shell's frame and tabs, or else the next page of a tab that the shell builds with them. False when there
// is nothing left to build.
bool BuildAdvancedShellStep();
// Gives the built shell its widgets behind the page on the screen, so that it shows at once.
void BuildAdvancedShellWidgets();

// The tab of a top-level form of the board's form set, or null.
ItemNode* FindShellTab(uint16_t formId);
// Opens the tab's page, without an animation.
void FocusShellTab(uint16_t formId);
void FocusLastShellTab();
// Each entry into setup opens the shell on its start tab, or on the first tab there is, whenever it is shown.
void ChooseShellStartTab();
// Builds the shell if need be and shows it on its last tab.
void ShowShell();

// Shows the current page; if that is the shell, the page of its last tab is opened again and so read afresh.
void ReopenCurrentPage();

void SetShellHelpText(std::u16string text);

// Marks every text of the shell, the dashboard, the fan page and the favourites page for reading again.
void RefreshMainPages();

// F7: from the shell to the dashboard and back.
void SwitchSetupModeKey();
