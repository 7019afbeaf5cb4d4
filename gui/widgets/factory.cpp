#include "gui/widgets/factory.h"

#include "gui/runtime/screen_output.h"
#include "gui/widgets/containers/box_container.h"
#include "gui/widgets/containers/flow_container.h"
#include "gui/widgets/containers/horizontal_list.h"
#include "gui/widgets/containers/page_container.h"
#include "gui/widgets/containers/slide_out_list.h"
#include "gui/widgets/containers/tile_container.h"
#include "gui/widgets/containers/tree_node.h"
#include "gui/widgets/containers/vertical_list.h"
#include "gui/widgets/displays/animated_image.h"
#include "gui/widgets/displays/busy_spinner.h"
#include "gui/widgets/displays/clock_display.h"
#include "gui/widgets/displays/dial_gauge.h"
#include "gui/widgets/displays/line_graph.h"
#include "gui/widgets/displays/value_bar.h"
#include "gui/widgets/editors/date_time_picker.h"
#include "gui/widgets/editors/drop_down.h"
#include "gui/widgets/editors/edit_box.h"
#include "gui/widgets/editors/option_list.h"
#include "gui/widgets/editors/toggle_switch.h"
#include "gui/widgets/items/button_item.h"
#include "gui/widgets/items/captioned_image.h"
#include "gui/widgets/items/image_button.h"
#include "gui/widgets/items/image_item.h"
#include "gui/widgets/items/option_item.h"
#include "gui/widgets/items/separator_line.h"
#include "gui/widgets/items/text_item.h"
#include "gui/widgets/items/tree_caption_item.h"
#include "gui/widgets/upcalls.h"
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
    case WIDGET_TEXT: return CreateControl<CTextItem>(parent);
    case WIDGET_BUTTON: return CreateControl<CButtonItem>(parent);
    case WIDGET_TOGGLE_SWITCH: return CreateControl<CToggleSwitch>(parent);
    case WIDGET_OPTION_LIST: return CreateControl<COptionList>(parent);
    case WIDGET_EDIT_BOX: return CreateControl<CEditBox>(parent);
    case WIDGET_BARE_ELEMENT: return new CBareHost();
    case WIDGET_DROP_DOWN: return CreateControl<CDropDown>(parent);
    case WIDGET_DATE_PICKER: return CreateControl<CDatePicker>(parent);
    case WIDGET_TIME_PICKER: return CreateControl<CTimePicker>(parent);
    case WIDGET_STANDALONE_OPTION: return CreateControl<CStandaloneOptionItem>(parent);
    case WIDGET_PAGE: return CreateControl<CPageContainer>(parent);
    case WIDGET_VERTICAL_LIST: return CreateControl<CVerticalListContainer>(parent);
    case WIDGET_HORIZONTAL_LIST: return CreateControl<CHorizontalListContainer>(parent);
    case WIDGET_POPUP_PAGE: return CreateControl<CPopupPageContainer>(parent);
    case WIDGET_SETUP_PAGE: return CreateControl<CBrixSetupPageContainer>(parent);
    case WIDGET_IMAGE: return CreateControl<CImageItem>(parent);
    case WIDGET_CAPTIONED_IMAGE: return CreateControl<CCaptionedImage>(parent);
    case WIDGET_IMAGE_BUTTON: return CreateControl<CImageButton>(parent);
    case WIDGET_SEPARATOR: return CreateControl<CSeparatorLine>(parent);
    case WIDGET_DIAL_GAUGE: return CreateControl<CDialGauge>(parent);
    case WIDGET_VALUE_BAR: return CreateControl<CValueBar>(parent);
    case WIDGET_LINE_GRAPH: return CreateControl<CLineGraph>(parent);
    case WIDGET_CLOCK: return CreateControl<CClockDisplay>(parent);
    case WIDGET_ANIMATED_IMAGE: return CreateControl<CAnimatedImage>(parent);
    case WIDGET_BUSY_SPINNER: return CreateControl<CBusySpinner>(parent);
    case WIDGET_TREE_CAPTION: return CreateControl<CTreeCaptionItem>(parent);
    case WIDGET_TILE: return CreateControl<CTileContainer>(parent);
    case WIDGET_SLIDE_OUT_LIST: return CreateControl<CSlideOutListContainer>(parent);
    case WIDGET_FLOW: return CreateControl<CFlowContainer>(parent);
    case WIDGET_BOX: return CreateControl<CBoxContainer>(parent);
    case WIDGET_TREE_NODE: return CreateControl<CTreeNodeContainer>(parent);
    case WIDGET_FAN_CURVE_CHART: return CreateFanCurveChart(parent);
    case WIDGET_NONE:
    default: return nullptr;
  }
}
