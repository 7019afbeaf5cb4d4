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

  // Widgets report only to an owner that has given them an item.
  static ItemDescriptor* Context() {
    static int item;
    return reinterpret_cast<ItemDescriptor*>(&item);
  }

  // A widget as the item layer shows one: with an item, in its normal state, drawn.
  template <typename T>
  static T* MakeShown(WIDGET_TYPE type, std::initializer_list<ItemProperty> properties, CElement* parent = Root()) {
    auto* widget = static_cast<T*>(CreateWidget(type, parent));
    widget->SetContext(Context());
    widget->ApplyProperties(properties);
    widget->SetState(WidgetState::kNormal);
    Settle();
    return widget;
  }

  static CElement* Focused() { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); }
  static void Focus(CWidget* widget) {
    GetApplication().SetFocus(widget->GetElement());
    Settle();
  }
};
