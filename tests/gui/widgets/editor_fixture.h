// Binds editors as the item layer would, and writes down what they report.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gui/runtime/application.h"
#include "gui/widgets/widget.h"
#include "tests/support/gui_fixture.h"

class EditorFixture : public GuiFixture {
 protected:
  struct Binding {
    PropertyList properties = {};
    WidgetContent content = {};
    WIDGET_VALUE_KIND kind = VALUE_NONE;
    WidgetValue value = {};
  };

  // Binds in the order of the item layer, gives the widget the focus, and takes it into `events`. A reported value
  // becomes the widget's value, as the item layer would store and show it.
  template <typename T>
  T* Make(gfx::Rect area, const Binding& binding) {
    T* widget = CreateControl<T>(Root());
    Place(widget->GetElement(), area);
    widget->SetContext(context_);
    widget->ApplyProperties(binding.properties);
    widget->SetEventCallback([this, widget](ItemDescriptor*, WidgetEvent& event) {
      events_.push_back(event);
      if (storesValues_ && event.code == EVENT_ACTIVATE && !event.key && HasValue(event.value)) {
        widget->SetValue(event.value);
      }
    });
    widget->SetItemData(binding.content);
    widget->SetValueKind(binding.kind);
    widget->SetValue(binding.value);
    widget->SetFocusable(true);
    widget->SetState(WidgetState::kNormal);
    widget->RegisterFocus();
    GetApplication().SetFocus(widget->GetElement());
    Settle();
    return widget;
  }

  std::vector<WidgetEvent> Reported(WIDGET_EVENT code) const {
    std::vector<WidgetEvent> found;
    for (const WidgetEvent& event : events_) {
      if (event.code == code && !event.key) found.push_back(event);
    }
    return found;
  }

  // Widgets only pass it on. An edit box gives it to the page that shows its notices, so its tests go without.
  int contextTag_ = 0;
  ItemDescriptor* context_ = reinterpret_cast<ItemDescriptor*>(&contextTag_);
  std::vector<WidgetEvent> events_;
  bool storesValues_ = true;
};
