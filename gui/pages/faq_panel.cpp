#include "gui/pages/faq_panel.h"

#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/binding/item_widgets.h"
#include "gui/pages/styles.h"

namespace {

ItemTree FaqPanelRoot;

// The panel is never the displayed page: the keys and the focus stay with the page under it.
void ShowFaqPanel(bool shown) {
  FaqPanelRoot = nullptr;
  if (!shown) return;
  FaqPanelRoot = BuildItemTree({
      {kUnnamed, kNoParent, WIDGET_POPUP_PAGE, {}, At(700, 603, 300, 100) + Fill(theme::kRaised)},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, At(10, 10, 81, 81) + Picture(kPictureFaq)},
      {kUnnamed, kNoParent, WIDGET_TEXT, ItemBinding{STR_FAQ_HINT}, At(101, 10, 190, 81) + TextStyle(13)},
  });
  BuildItemWidgets(*FaqPanelRoot);
}

}  // namespace

ItemBinding FaqToolbarButton() {
  return {.token = STR_FAQ_BUTTON,
          .handler = [] { ShowFaqPanel(true); },
          .hover = [](ItemDescriptor&, bool entered) { ShowFaqPanel(entered); }};
}
