#include "gui/binding/item_widgets.h"

#include <utility>

#include "engine/browser/conditions.h"
#include "gui/binding/control_items.h"
#include "gui/binding/item_events.h"
#include "gui/binding/item_values.h"
#include "gui/binding/page_display.h"
#include "gui/runtime/application.h"
#include "gui/runtime/root_control.h"
#include "gui/widgets/widget.h"

bool PageChanging = false;

namespace {

CElement* HostElement(const ItemNode& item) {
  if (!item.parent) return GetRootControl().GetElement();
  return item.parent->widget ? item.parent->widget->GetContentElement() : nullptr;
}

// Widgets look and act clickable only when somebody listens.
bool ReportsEvents(const ItemDescriptor& descriptor) {
  if (const auto* item = descriptor.As<ItemBinding>()) return item->handler || item->hover || item->focus || item->tick;
  // The setup page reports the focus; it needs no binding for that.
  if (descriptor.node.type == WIDGET_SETUP_PAGE) return true;
  return !descriptor.As<std::monostate>() && !descriptor.As<FormPageBinding>() && !descriptor.As<LiveValueRecord>() &&
         !descriptor.As<PercentBinding>();
}

bool IsControlPartSelectable(ITEM_CLASS part, const ControlRecord& control) {
  if (control.Has(CONTROL_FLAG_READ_ONLY)) return false;
  if (part == ITEM_CLASS_CONTROL_PROMPT) return IsButtonControl(control);
  return part == ITEM_CLASS_CONTROL_VALUE && control.kind != CONTROL_KIND_TEXT;
}

bool IsSelectable(const ItemNode& item) {
  if (const auto* part = item.descriptor.As<ControlBinding>()) {
    return IsControlPartSelectable(item.descriptor.itemClass, *part->control);
  }
  for (auto row = item.properties.rbegin(); row != item.properties.rend(); ++row) {
    if (row->id == PROP_FOCUSABLE) return row->Flag();
  }
  switch (item.type) {
    case WIDGET_BUTTON:
    case WIDGET_TOGGLE_SWITCH:
    case WIDGET_OPTION_LIST:
    case WIDGET_EDIT_BOX:
    case WIDGET_DROP_DOWN:
    case WIDGET_STANDALONE_OPTION:
    case WIDGET_CLOCK:
    case WIDGET_IMAGE_BUTTON:
    case WIDGET_TREE_CAPTION:
    case WIDGET_TREE_NODE: return true;
    default: return false;
  }
}

// A page that is refreshed under a dialog must not join the dialog's focus list.
void RegisterItemFocus(ItemNode& item) {
  if (item.widget && item.IsInside(DisplayedPage)) item.widget->RegisterFocus();
}

}  // namespace

void CreateItemWidgets(ItemNode& tree) {
  if (!tree.widget) {
    // Most forms are never opened.
    if (tree.descriptor.As<FormPageBinding>() && tree.descriptor.state == WidgetState::kHidden) return;
    CElement* host = HostElement(tree);
    if (host) tree.widget = CreateWidget(tree.type, host);
    if (!tree.widget) return;
  }
  for (const auto& child : tree.children) CreateItemWidgets(*child);
}

void InitItemWidgets(ItemNode& tree) { tree.ForEach(BindItemWidget); }

void BuildItemWidgets(ItemNode& tree) {
  {
    // The rows are laid out once, when they all have their sizes, before anything that looks at where they are.
    const LayoutBatch batch;
    CreateItemWidgets(tree);
    InitItemWidgets(tree);
  }
  tree.ForEach([](ItemNode& item) { item.dirty = ITEM_DIRTY_CONTENT; });
  RefreshItems(&tree);
}

void DestroyItemWidgets(ItemNode& tree) {
  CElement* element = tree.Element();
  tree.ForEach([](ItemNode& item) {
    if (CWidget* widget = std::exchange(item.widget, nullptr)) widget->SetContext(nullptr);
    item.MarkDirty(ITEM_DIRTY_CONTENT);
  });
  if (element && element->GetParent()) element->GetParent()->RemoveChild(element);
}

void RefreshItems(ItemNode* tree) {
  if (!tree) return;
  if (tree->dirty == ITEM_DIRTY_WIDGETS) {
    GetApplication().ClearHover();
    DestroyItemWidgets(*tree);
    BuildItemWidgets(*tree);
    return;
  }
  if (!tree->widget) return;

  switch (std::exchange(tree->dirty, ITEM_CLEAN)) {
    case ITEM_DIRTY_CONTENT: UpdateItemContent(*tree); break;
    case ITEM_DIRTY_VALUE: UpdateItemValue(*tree); [[fallthrough]];
    case ITEM_DIRTY_STATE: UpdateItemState(*tree); break;
    default:
      if (PageChanging) RegisterItemFocus(*tree);
  }
  if (tree->descriptor.state == WidgetState::kHidden) return;
  for (size_t i = 0; i < tree->children.size(); ++i) RefreshItems(tree->children[i].get());
}

void BindItemWidget(ItemNode& item) {
  if (!item.widget) return;
  item.widget->SetContext(&item.descriptor);
  if (!item.properties.empty()) item.widget->ApplyProperties(item.properties);
  if (ReportsEvents(item.descriptor)) item.widget->SetEventCallback(HandleItemEvent);
}

void UpdateItemContent(ItemNode& item) {
  if (!item.widget) return;
  WidgetContent content = BuildItemContent(item);
  if (!std::holds_alternative<std::monostate>(content)) item.widget->SetItemData(std::move(content));
  UpdateItemValue(item);
  UpdateItemSelectable(item);
  UpdateItemState(item);
}

void UpdateItemValue(ItemNode& item) {
  if (!item.widget || (item.valueKind == VALUE_NONE && !item.descriptor.As<OrderBinding>())) return;
  item.shownValue = GetItemText(item.descriptor);
  item.widget->SetValueKind(item.valueKind);
  item.widget->SetValue(item.shownValue);
}

void UpdateItemSelectable(ItemNode& item) {
  if (item.widget) item.widget->SetFocusable(IsSelectable(item));
}

void UpdateItemState(ItemNode& item) {
  item.descriptor.state = GetItemWidgetState(item.descriptor);
  if (!item.widget) return;

  CElement& element = *item.Element();
  const bool wasVisible = element.IsVisible();
  item.widget->SetState(item.descriptor.state);
  RegisterItemFocus(item);
  if (element.IsVisible() == wasVisible) return;

  // A row that comes or goes moves the rows after it, and what is inside it may have missed a change of page.
  if (element.GetParent()) element.GetParent()->RequestLayout();
  for (const auto& child : item.children) child->ForEach([](ItemNode& inner) { inner.MarkDirty(ITEM_DIRTY_STATE); });
}

WidgetState GetItemWidgetState(const ItemDescriptor& descriptor) {
  const ControlRecord* control = descriptor.Control();
  if (!control) return descriptor.state;
  switch (EvaluateControlConditions(*control)) {
    case CONTROL_HIDDEN: return WidgetState::kHidden;
    case CONTROL_GRAYED: return WidgetState::kDisabled;
    default:
      const bool locked = control->Has(CONTROL_FLAG_READ_ONLY) && !descriptor.As<QuestionBinding>();
      return locked ? WidgetState::kDisabled : WidgetState::kNormal;
  }
}
