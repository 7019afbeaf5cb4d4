#include "gui/widgets/factory.h"

#include "gui/runtime/screen_output.h"
#include "gui/widgets/containers/horizontal_list.h"
#include "gui/widgets/containers/page_container.h"
#include "gui/widgets/containers/vertical_list.h"
#include "gui/widgets/widget.h"

namespace {

// A screen-sized element that only holds other widgets.
class CBareHost final : public CWidget {
 public:
  CBareHost() : CWidget(nullptr) {
    CElement* element = GetElement();
    element->SetPointerTarget(false);
    element->SetWidth(GetScreenOutput().Width());
    element->SetHeight(GetScreenOutput().Height());
  }

  CElement* GetContentElement() const override { return GetElement(); }
};

}  // namespace

CWidget* CreateWidget(WIDGET_TYPE type, CElement* parent) {
  switch (type) {
    case WIDGET_BARE_ELEMENT: return new CBareHost();
    case WIDGET_PAGE: return CreateControl<CPageContainer>(parent);
    case WIDGET_VERTICAL_LIST: return CreateControl<CVerticalListContainer>(parent);
    case WIDGET_HORIZONTAL_LIST: return CreateControl<CHorizontalListContainer>(parent);
    case WIDGET_POPUP_PAGE: return CreateControl<CPopupPageContainer>(parent);
    case WIDGET_SETUP_PAGE: return CreateControl<CBrixSetupPageContainer>(parent);
    case WIDGET_NONE:
    default: return nullptr;
  }
}
