#include "gui/binding/item_events.h"

#include <algorithm>

#include "gui/binding/control_events.h"
#include "gui/binding/date_time_fields.h"
#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/binding/page_refresh.h"
#include "gui/binding/upcalls.h"
#include "gui/runtime/application.h"
#include "platform/uefi/console.h"

namespace {

// Handlers are copied before they run, because one may give its own item another binding.
template <typename Handler, typename... Arguments>
void Call(Handler handler, Arguments&&... arguments) {
  if (handler) handler(arguments...);
}

void RefreshDisplayedPage() {
  ReloadItems(DisplayedPage);
  RefreshItems(DisplayedPage);
}

// The text is the owner's alone: the widget is told only how long it is, and reports it key by key.
void HandlePasswordKey(ItemNode& item, TextFieldBinding& field, WIDGET_EVENT action, KeyDetail& key) {
  std::u16string& text = *field.text;
  if (static_cast<BROWSER_ACTION>(action) == BROWSER_ACTION_BACKSPACE) {
    if (text.empty()) return;
    text.back() = 0;
    text.pop_back();
    // An emptied box would otherwise fall back to the value that it was given.
    if (text.empty()) UpdateItemValue(item);
  } else if (key.character >= u' ' && key.character <= u'~' && text.size() < field.maxLength) {
    // Growing the text later would leave a copy behind.
    text.reserve(field.maxLength);
    text.push_back(key.character);
  } else {
    key.character = kDroppedCharacter;
  }
}

struct EventRouter {
  ItemDescriptor& descriptor;
  WidgetEvent& event;

  bool Is(WIDGET_EVENT code) const { return event.code == code && !event.key; }
  const uint64_t* CommittedNumber() const { return Is(EVENT_ACTIVATE) ? event.Number() : nullptr; }

  void RouteHover(const ItemPresenceHandler& hover) const {
    if (Is(EVENT_HOVER_START) || Is(EVENT_HOVER_END)) Call(hover, descriptor, Is(EVENT_HOVER_START));
  }

  template <typename Passive>
  void operator()(Passive&) const {}

  void operator()(ItemBinding& item) const {
    if (Is(EVENT_ACTIVATE)) return item.handler(descriptor);
    if (Is(EVENT_NOTICE)) return item.tick(descriptor);
    if (Is(EVENT_FOCUS_GAINED) || Is(EVENT_FOCUS_LOST)) return Call(item.focus, descriptor, Is(EVENT_FOCUS_GAINED));
    RouteHover(item.hover);
  }

  void operator()(PageBinding& page) const {
    if (Is(EVENT_NOTICE) && descriptor.node.IsInside(DisplayedPage)) return page.tick(descriptor);
    if (!event.key) return;
    if (event.code == EVENT_CANCEL) {
      // Without a handler of its own, Esc goes on to the page around this one.
      event.key->handled = static_cast<bool>(page.cancel);
      return page.cancel(descriptor);
    }
    event.key->handled = true;
    const TextKeyRecord key = GetApplication().GetLastKey();
    // A screen capture is possible anywhere; the other function keys would open a page under a waiting dialog.
    const bool dispatch = key.scanCode == SCAN_F12 || (!page.key && !ModalDialogRunning);
    page.key(descriptor);
    if (dispatch) DispatchFunctionKey(key);
  }

  void operator()(ListBinding& list) const {
    if (Is(EVENT_CANCEL)) return list.cancel ? list.cancel(descriptor) : ClosePopupPage();
    if (Is(EVENT_ROW_LIT)) {
      const uint64_t* lit = event.Number();
      if (lit && *lit < list.options.size()) Call(list.lit, descriptor, static_cast<size_t>(*lit));
      return;
    }
    const uint64_t* row = CommittedNumber();
    if (!row || *row >= list.options.size()) return;
    list.selected = *row;
    // A drop-down only asks for a value; a list already shows it.
    if (descriptor.node.type == WIDGET_DROP_DOWN) UpdateItemValue(descriptor.node);
    Call(list.choose, descriptor, *row);
  }

  void operator()(SwitchBinding& toggle) const {
    const uint64_t* wanted = CommittedNumber();
    if (!wanted) return RouteHover(toggle.hover);
    toggle.value = *wanted != 0;
    RefreshDisplayedPage();
    toggle.handler(descriptor);
  }

  void operator()(TextFieldBinding& field) const {
    if (field.secret && event.key) return HandlePasswordKey(descriptor.node, field, event.code, *event.key);
    if (!Is(EVENT_ACTIVATE)) return;
    if (!field.secret && event.Text()) {
      *field.text = event.Text()->substr(0, field.maxLength);
      UpdateItemValue(descriptor.node);
    }
    field.handler(descriptor);
  }

  void operator()(OctetBinding& field) const {
    const uint64_t* number = CommittedNumber();
    if (number) *field.octet = static_cast<uint8_t>(std::min<uint64_t>(*number, field.Maximum()));
  }

  void operator()(DateTimeFieldBinding& field) const {
    if (Is(EVENT_EDIT_KEY)) return field.editing(descriptor);
    const uint64_t* number = CommittedNumber();
    if (!number) return;
    StoreDateTimeField(*field.time, field.field, static_cast<uint16_t>(*number));
    field.handler(descriptor);
  }

  void operator()(OrderBinding& box) const {
    if (!Is(EVENT_ACTIVATE) || !event.Order()) return;
    const ItemOrder& order = *event.Order();
    // The box hands out ids by position, so the items have to follow their widgets.
    auto& children = descriptor.node.children;
    auto next = children.begin();
    for (const uint16_t id : order) {
      const auto child =
          std::find_if(next, children.end(), [id](const auto& item) { return item->descriptor.tag == id; });
      if (child != children.end()) std::iter_swap(next++, child);
    }
    Call(box.reordered, descriptor, order);
  }

  void operator()(FormLink& link) const {
    if (Is(EVENT_ACTIVATE)) return link.handler(descriptor);
    if (Is(EVENT_FOCUS_GAINED) || Is(EVENT_FOCUS_LOST)) Call(link.focus, descriptor, Is(EVENT_FOCUS_GAINED));
  }

  void operator()(QuestionBinding& question) const {
    if (!Is(EVENT_ACTIVATE) && !Is(EVENT_TILE_FOCUS)) return;
    Call(question.handler, descriptor, event.Number() ? *event.Number() : kTreeBadgeAction);
  }

  void operator()(ControlBinding&) const {
    ItemNode& item = descriptor.node;
    if (Is(EVENT_ACTIVATE)) return ActivateControlPart(item, event.value);
    if (Is(EVENT_TILE_FOCUS)) return ShellControlHandler(descriptor, /*focused=*/!event.Number());
    if (Is(EVENT_CANCEL)) return RefreshCurrentPage();
    if (Is(EVENT_NOTICE) && event.Number()) RefreshAllowed = *event.Number() == kNoticeEditorClosed;
    // A click on a prompt selects its value.
    if (Is(EVENT_TEXT_CLICK) && item.parent) FocusItem(*item.parent);
  }
};

}  // namespace

void HandleItemEvent(ItemDescriptor* descriptor, WidgetEvent& event) {
  if (!descriptor) return;
  const ItemDispatchScope dispatch;
  if (event.code == EVENT_FOCUS_CHANGED) {
    if (descriptor->node.IsInside(CurrentPageRoot)) CurrentPageFocus = event.focusedItem;
    return;
  }
  std::visit(EventRouter{*descriptor, event}, descriptor->binding);
}
