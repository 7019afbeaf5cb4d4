#include "gui/runtime/focus_group.h"

#include <algorithm>
#include <iterator>

#include "gui/runtime/compositor.h"

namespace {

CElement* FirstEnabled(auto begin, auto end) {
  const auto node = std::find_if(begin, end, [](const auto& candidate) { return candidate.enabled; });
  return node == end ? nullptr : node->element.Get();
}

}  // namespace

CFocusGroup::Iterator CFocusGroup::Find(const CElement* element) {
  if (!element) return nodes_.end();
  return std::ranges::find_if(nodes_, [element](const Node& node) { return node.element == element; });
}

void CFocusGroup::DropRetired() {
  std::erase_if(nodes_, [](const Node& node) { return !node.element; });
}

void CFocusGroup::Blur() {
  // While it is told, the element still counts as the one with the focus.
  if (focused_) focused_->OnBlur();
  focused_ = nullptr;
}

void CFocusGroup::HandleKey(BROWSER_ACTION action) {
  CElement* focused = focused_;
  if (!focused) {
    if (CElement* page = GetCompositor().GetCurrentPageElement()) page->HandleKey(action);
    return;
  }
  CElement* target = focused;
  if (focused->GetFocusRedirect()) {
    DropRetired();
    const auto node = Find(focused);
    if (node != nodes_.end() && node + 1 != nodes_.end()) target = node[1].element;
  }
  if (target->HandleKey(action)) return;
  for (CElement* ancestor = focused->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor->HandleKey(action)) return;
  }
}

void CFocusGroup::AddFocusable(CElement* element, bool enabled) {
  if (const auto node = Find(element); node != nodes_.end()) {
    node->enabled = enabled;
  } else if (element) {
    nodes_.push_back({element, enabled});
  }
}

void CFocusGroup::FocusFirst() { SetFocus(FindNeighbour(FocusNeighbour::kFirstEnabled)); }

void CFocusGroup::GetFocusOrFirst() {
  const auto node = Find(focused_);
  if (node == nodes_.end() || !node->enabled) FocusFirst();
}

void CFocusGroup::SetFocus(CElement* element) {
  const auto node = Find(element);
  if (node == nodes_.end() || !node->enabled) return;
  Blur();
  // The handler of the blur may have changed the page.
  if (Find(element) == nodes_.end()) return;
  focused_ = element;
  element->OnFocus();
}

void CFocusGroup::ReleaseFocus(CElement* element) {
  if (element == focused_) Blur();
}

void CFocusGroup::Clear() {
  if (GetApplication().IsExitRequested()) focused_ = nullptr;
  Blur();
  nodes_.clear();
}

CElement* CFocusGroup::FindNeighbour(FocusNeighbour kind) {
  DropRetired();
  if (nodes_.empty()) return nullptr;
  const auto focus = Find(focused_);
  const bool hasFocus = focus != nodes_.end();
  switch (kind) {
    case FocusNeighbour::kPrevious:
      return hasFocus ? FirstEnabled(std::reverse_iterator(focus), nodes_.rend()) : nullptr;
    case FocusNeighbour::kNext: return hasFocus ? FirstEnabled(focus + 1, nodes_.end()) : nullptr;
    case FocusNeighbour::kFirst: return nodes_.front().element;
    case FocusNeighbour::kLast: return nodes_.back().element;
    case FocusNeighbour::kLastEnabled: return FirstEnabled(nodes_.rbegin(), nodes_.rend());
    case FocusNeighbour::kFirstEnabled: return FirstEnabled(nodes_.begin(), nodes_.end());
    case FocusNeighbour::kFocused: return focused_;
  }
  return nullptr;
}

void CFocusGroup::Reorder(Elements elements) {
  std::vector<Node> reordered;
  std::vector<Iterator> places;
  for (CElement* element : elements) {
    const auto node = Find(element);
    if (node == nodes_.end() || std::ranges::count(places, node) != 0) continue;
    reordered.push_back(*node);
    places.push_back(node);
  }
  std::ranges::sort(places);
  for (size_t i = 0; i < places.size(); ++i) *places[i] = reordered[i];
}

void CFocusGroup::InsertAfter(CElement* anchor, Elements elements) {
  if (Find(anchor) == nodes_.end()) return;
  for (CElement* element : elements) {
    if (!element || element->IsRetired() || element == anchor) continue;
    if (const auto known = Find(element); known != nodes_.end()) nodes_.erase(known);
    nodes_.insert(Find(anchor) + 1, {element, true});
    anchor = element;
  }
}

void CFocusGroup::RemoveAfter(CElement* anchor, Elements elements) {
  if (elements.empty() || Find(anchor) == nodes_.end() || Find(elements.back()) == nodes_.end()) return;
  for (CElement* element : elements) {
    if (const auto node = Find(element); node != nodes_.end()) nodes_.erase(node);
    if (element == focused_) focused_ = nullptr;
  }
}
