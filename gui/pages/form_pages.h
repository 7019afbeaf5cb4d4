// The pages that show forms in the shell: how they are built, found, opened and kept in step with their forms.
#pragma once

#include <cstdint>

#include "engine/setup/setup_data.h"
#include "gui/binding/item_node.h"
#include "gui/binding/upcalls.h"

// Whether the form can have a page at all.
bool IsFormOffered(const PageRecord& record);

// Builds the pages of the page numbers from `first` up to, not including, `end`. True when it built one; a page that
// is built already, or not offered, is left.
bool BuildFormPages(uint32_t first, uint32_t end);
// Builds the page and its widgets but leaves it hidden, so that opening it later takes less.
void BuildHiddenFormPage(uint16_t pageNumber);

// The list of rows of a form page.
ItemNode& FormListOf(ItemNode& page);

// Null when the page is not built, or its form set was removed.
ItemNode* FindFormPage(uint16_t pageNumber);
ItemNode* FindFormPageByFormId(uint16_t formId);

// The page of the tab that holds `page`: the first on its way up whose parent is the top level. Null when the way
// breaks off.
const PageRecord* TabPageOf(const PageRecord* page);

// The handler of a tab: opens the page that was opened last under it.
void OpenShellTab(ItemDescriptor& tab);
// Slides the current form page in over the previous one, unless animations are off or the page has not changed.
void AnimatePageChange();
// Esc in the shell: one form up, or the question whether to quit.
void LeaveFormPage();

// A driver asked to leave its form. EFI_UNSUPPORTED when none is shown.
EFI_STATUS ExitCurrentForm();

// The form set of the page was removed.
void DropFormPage(uint16_t pageNumber);
// Leaves a page shown over the form pages, such as search or the favourites, for the page it was opened from, and
// focuses `focus` there while that row is still built.
void ReturnToFormPage(ItemNode* returnPage, const ItemDescriptor* focus);
// A form set was added or replaced: the pages that are built follow their records.
void RelinkPageItemsToControls();

// Gives the focus to the row of the control on the current form page and scrolls it into view.
bool FocusControlItem(FavouriteKeys keys);
