// Builds widgets on the host GUI and acts on them as a user would.
#pragma once

#include <vector>

#include "gui/widgets/containers/page_container.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/widget.h"
#include "tests/support/gui_fixture.h"

class WidgetFixture : public GuiFixture {
 protected:
  using GuiFixture::GuiFixture;

  template <typename T = CWidget>
  static T* Make(WIDGET_TYPE type, CElement* parent, std::initializer_list<ItemProperty> properties = {}) {
    CWidget* widget = CreateWidget(type, parent);
    widget->ApplyProperties(std::vector<ItemProperty>(properties));
    return static_cast<T*>(widget);
  }

  // A plain widget that can take the focus.
  static CWidget* AddRow(CElement* parent, gfx::Rect area) {
    auto* row = CreateControl<CWidget>(parent);
    row->ApplyProperties(std::vector<ItemProperty>{
        {PROP_X, area.left}, {PROP_Y, area.top}, {PROP_WIDTH, area.Width()}, {PROP_HEIGHT, area.Height()}});
    row->SetFocusable(true);
    row->RegisterFocus();
    return row;
  }

  static CElement* Focused() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }
  static void Focus(CWidget* widget) {
    GetApplication().SetFocus(widget->GetElement());
    Settle();
  }
};
