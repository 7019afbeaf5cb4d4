// The item model. Every page, dialog and popup is a tree of items; an item says which widget shows it, how that
// widget looks, and what it is bound to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/binding/item_bindings.h"
#include "gui/widgets/factory.h"
#include "gui/widgets/properties.h"
#include "gui/widgets/value.h"
#include "gui/widgets/widget.h"

// The role of an item whose binding alone does not tell it.
enum ITEM_CLASS : uint8_t {
  ITEM_CLASS_TEMPLATE,
  ITEM_CLASS_CONTROL_TILE,    // `ControlBinding`: holds the other parts of the control
  ITEM_CLASS_CONTROL_PROMPT,  // `ControlBinding`
  ITEM_CLASS_CONTROL_HELP,    // `ControlBinding`
  ITEM_CLASS_CONTROL_VALUE,   // `ControlBinding`
  ITEM_CLASS_FORM_LIST,       // its children are control tiles, which the refreshes keep up to date
  ITEM_CLASS_FORM_TAB,        // `FormLink`: shows the form's title
  ITEM_CLASS_BACK_BUTTON,     // `FormLink`: shows the form's title path
};

// How much of an item's widget is out of date. A level includes the ones below it.
enum ITEM_DIRTY : uint8_t {
  ITEM_CLEAN = 0,
  ITEM_DIRTY_STATE = 1,
  ITEM_DIRTY_VALUE = 2,
  ITEM_DIRTY_CONTENT = 4,
  ITEM_DIRTY_WIDGETS = 8,  // the widgets of the whole subtree are made anew
};

// Names an item within its tree; 0 names none.
using ItemId = uint32_t;

struct ItemNode;

// What an item stands for. Its address identifies the item to widgets and handlers.
struct ItemDescriptor {
  ItemNode& node;
  ITEM_CLASS itemClass = ITEM_CLASS_TEMPLATE;
  Binding binding{};
  // Follows the conditions of a control; any other item keeps what its page sets.
  WidgetState state = WidgetState::kNormal;
  uint16_t tag = 0;              // the page's own number for the item: a boot option, a fan, a tile
  uint8_t refreshCountdown = 0;  // periodic ticks until the item is read again; 0 for never
  uint8_t refreshReload = 0;     // 0 takes the period from the control

  // Null when the binding is of another type.
  template <typename T>
  T* As() {
    return std::get_if<T>(&binding);
  }
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&binding);
  }
  // The setup control behind the item, or null.
  const ControlRecord* Control() const;
};

struct ItemNode {
  explicit ItemNode(WIDGET_TYPE type) : type(type) {}
  ItemNode(const ItemNode&) = delete;
  ItemNode& operator=(const ItemNode&) = delete;

  void MarkDirty(ITEM_DIRTY level) {
    if (level > dirty) dirty = level;
  }
  // Null while the item has no widget.
  CElement* Element() const;
  bool IsInside(const ItemNode* tree) const;

  // Calls `visit` on this item and then on its descendants, depth first.
  template <typename Visitor>
  void ForEach(const Visitor& visit) {
    visit(*this);
    for (size_t i = 0; i < children.size(); ++i) children[i]->ForEach(visit);
  }

  ItemDescriptor descriptor{*this};
  WIDGET_TYPE type;
  WIDGET_VALUE_KIND valueKind = VALUE_NONE;
  ItemId id = 0;
  ITEM_DIRTY dirty = ITEM_DIRTY_CONTENT;
  bool hidesKeyboard = false;            // of a page: the on-screen keyboard is put away while it is shown
  std::vector<ItemProperty> properties;  // scaled to the screen
  CWidget* widget = nullptr;             // owned by the element tree
  WidgetValue shownValue;                // what the widget was given last
  ItemNode* parent = nullptr;
  std::vector<std::unique_ptr<ItemNode>> children;
};

ItemNode& AppendChildItem(ItemNode& parent, std::unique_ptr<ItemNode> child);
// The child keeps its widgets until it is freed.
std::unique_ptr<ItemNode> RemoveChildItem(ItemNode& parent, ItemNode& child);

// The first descendant with that id, depth first; never the tree's own root.
ItemNode* FindItemById(ItemNode& tree, ItemId id);
// The descriptor is only compared, so it may be one that no longer exists.
ItemNode* FindItemByDescriptor(const ItemDescriptor* descriptor, ItemNode& tree);

// Takes the tree off the screen. A handler may free the tree that called it: the items live until the event is over.
void FreeItemTree(std::unique_ptr<ItemNode> tree);
void FreeChildItems(ItemNode& parent);

// Keeps freed trees alive for as long as it lives.
class ItemDispatchScope {
 public:
  ItemDispatchScope();
  ~ItemDispatchScope();
  ItemDispatchScope(const ItemDispatchScope&) = delete;
  ItemDispatchScope& operator=(const ItemDispatchScope&) = delete;
};

// The one owner of a page's tree, meant to be a global. Assigning a new tree frees the old one, and the end of the
// graphical setup frees them all, so that no page outlives its run.
class ItemTree {
 public:
  constexpr ItemTree() = default;
  ItemTree(const ItemTree&) = delete;
  ItemTree& operator=(std::unique_ptr<ItemNode> root);

  operator ItemNode*() const { return root_; }
  ItemNode* operator->() const { return root_; }
  // Null when there is no tree or no such item.
  ItemNode* Find(ItemId id) const { return root_ ? FindItemById(*root_, id) : nullptr; }
  bool IsDisplayed() const;

  static void FreeAll();

 private:
  ItemNode* root_ = nullptr;
};
