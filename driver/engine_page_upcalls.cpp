// Joins the engine to the graphical pages. Drivers are also called while there are none, as on a first boot.
#include "engine/upcalls.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/exit_actions.h"
#include "gui/pages/form_pages.h"
#include "gui/pages/setup_start.h"

namespace upcall {

void AskToResetWithoutSaving() {
  if (PagesBuilt) ConfirmResetWithoutSaving();
}

void AskToSaveAndExit() {
  if (PagesBuilt) ConfirmSaveAndExit();
}

void AskToExitWithoutSaving() {
  if (PagesBuilt) ConfirmExitWithoutSaving();
}

void LeaveCurrentForm() {
  if (PagesBuilt) ExitCurrentForm();
}

void BuildFormPage(uint16_t page) {
  if (PagesBuilt) BuildFormPages(page, page + 1u);
}

void ShowFormPage(uint16_t page) {
  if (PagesBuilt) GoToFormPage(page);
}

void DropFormPage(uint16_t page) {
  if (PagesBuilt) ::DropFormPage(page);
}

void RelinkFormPages() {
  if (PagesBuilt) RelinkPageItemsToControls();
}

}  // namespace upcall
