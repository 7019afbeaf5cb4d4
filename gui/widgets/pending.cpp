// Widget library entry points that the rest of the driver already calls, until the widget classes are written.
// GAP: each definition here goes when its widget class lands.
#include "gui/runtime/upcalls.h"
#include "gui/widgets/containers/page_container.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/value.h"
#include "gui/widgets/widget.h"

Weak<CElement> LastFocusedElement;

CWidget* CreateWidget(WIDGET_TYPE, CElement*) { return nullptr; }
KeyboardWindow* CreateOnScreenKeyboardWindow(CElement*) { return nullptr; }
void CWidget::RegisterFocus() {}
void CPageContainer::StartAnimation(Transition) {}
void CPageContainer::FinishAnimation() {}
std::u16string NumberToText(uint64_t, WIDGET_VALUE_KIND, NumberDisplay) { return {}; }
std::vector<uint8_t> ValueToStorage(const WidgetValue&, size_t width) { return std::vector<uint8_t>(width); }
