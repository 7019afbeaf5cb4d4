#include "gui/pages/builtin_pages.h"

#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/pages/boot_pages.h"
#include "gui/pages/change_log.h"
#include "gui/pages/dialogs/password_dialog.h"
#include "gui/pages/front_page.h"
#include "gui/pages/styles.h"

namespace {

ItemTree BootMenuBackdrop;

}  // namespace

void BuildBuiltInPages() {
  BuildFrontPage();
  BuildBootPriorityPage();
  BuildBootMenuPage();
  BootMenuBackdrop = BuildItemTree({{kUnnamed, kNoParent, WIDGET_PAGE, {}, At(0, 0, 1024, 786) + Fill(0xFF000000)}});
}

void ShowBootMenuBackdrop() { ShowPage(BootMenuBackdrop); }

void ReleaseSetupPages() {
  ItemTree::FreeAll();
  ResetPageDisplay();
  FreePasswordEntries();
  ForgetOriginalValues();
  ReloadMainPagesRequested = false;
  RefreshAllowed = true;
}
