/*
 * Keeps the links of item trees and decides when their memory goes. Freeing a tree takes its
 * widgets down at once, but while an `ItemDispatchScope` is open the items themselves are parked
 * in `FreedTrees`, so that a handler can still use the descriptor it was called with. An
 * `ItemTree` is listed in `LiveTrees` while it holds a tree, which is how `FreeAll` finds it.
 */
#include "gui/binding/item_node.h"

#include <algorithm>
#include <utility>

#include "gui/binding/item_widgets.h"
#include "gui/binding/page_display.h"
#include "gui/widgets/widget.h"

namespace {

std::vector<std::unique_ptr<ItemNode>> FreedTrees;
// Event handling can nest, so open scopes are counted: the inner of two brings this from 2 to 1
// and clears nothing.
int DispatchDepth = 0;

std::vector<ItemTree*> LiveTrees;

}  // namespace

const ControlRecord* ItemDescriptor::Control() const {
  if (const auto* part = As<ControlBinding>()) return part->control;
  if (const auto* live = As<LiveValueRecord>()) return live->control;
  if (const auto* question = As<QuestionBinding>()) return question->control;
  return nullptr;
}

CElement* ItemNode::Element() const { return widget ? widget->GetElement() : nullptr; }

bool ItemNode::IsInside(const ItemNode* tree) const { return this == tree || (parent && parent->IsInside(tree)); }

ItemNode& AppendChildItem(ItemNode& parent, std::unique_ptr<ItemNode> child) {
  child->parent = &parent;
  return *parent.children.emplace_back(std::move(child));
}

std::unique_ptr<ItemNode> RemoveChildItem(ItemNode& parent, ItemNode& child) {
  const auto place = std::ranges::find(parent.children, &child, &std::unique_ptr<ItemNode>::get);
  if (place == parent.children.end()) return nullptr;
  std::unique_ptr<ItemNode> removed = std::move(*place);
  parent.children.erase(place);
  removed->parent = nullptr;
  return removed;
}

ItemNode* FindItemById(ItemNode& tree, ItemId id) {
  for (const auto& child : tree.children) {
    if (child->id == id) return child.get();
    if (ItemNode* found = FindItemById(*child, id)) return found;
  }
  return nullptr;
}

ItemNode* FindItemByDescriptor(const ItemDescriptor* descriptor, ItemNode& tree) {
  if (&tree.descriptor == descriptor) return &tree;
  for (const auto& child : tree.children) {
    if (ItemNode* found = FindItemByDescriptor(descriptor, *child)) return found;
  }
  return nullptr;
}

void FreeItemTree(std::unique_ptr<ItemNode> tree) {
  if (!tree) return;
  DestroyItemWidgets(*tree);
  tree->ForEach(ForgetDisplayedItem);
  tree->parent = nullptr;
  // Outside a dispatch the tree is destroyed on return.
  if (DispatchDepth > 0) FreedTrees.push_back(std::move(tree));
}

void FreeChildItems(ItemNode& parent) {
  // The list is emptied first, so `parent` no longer holds the children while they are torn down.
  for (auto& child : std::exchange(parent.children, {})) FreeItemTree(std::move(child));
}

ItemDispatchScope::ItemDispatchScope() { ++DispatchDepth; }

ItemDispatchScope::~ItemDispatchScope() {
  if (--DispatchDepth == 0) FreedTrees.clear();
}

ItemTree& ItemTree::operator=(std::unique_ptr<ItemNode> root) {
  // Leaving the list here is also what lets `FreeAll` end: each null it assigns shortens
  // `LiveTrees` by one.
  std::erase(LiveTrees, this);
  FreeItemTree(std::unique_ptr<ItemNode>(std::exchange(root_, nullptr)));
  root_ = root.release();
  if (root_) LiveTrees.push_back(this);
  return *this;
}

// Without the null test, an empty owner would count as displayed whenever no page is.
bool ItemTree::IsDisplayed() const { return root_ && root_ == DisplayedPage; }

void ItemTree::FreeAll() {
  while (!LiveTrees.empty()) *LiveTrees.back() = nullptr;
}
