// The focusable elements of the current page, and the keyboard focus among them.
#pragma once

#include <vector>

#include "gui/runtime/element.h"
#include "gui/runtime/input_listeners.h"

class CFocusGroup final : public CKeyListener {
 public:
  void HandleKey(BROWSER_ACTION action) override;
  void AddFocusable(CElement* element, bool enabled) override;
  void FocusFirst() override;
  void Reorder(Elements elements) override;
  void InsertAfter(CElement* anchor, Elements elements) override;
  void RemoveAfter(CElement* anchor, Elements elements) override;
  void Clear() override;
  void GetFocusOrFirst() override;
  void SetFocus(CElement* element) override;
  void ReleaseFocus(CElement* element) override;
  CElement* FindNeighbour(FocusNeighbour kind) override;

 private:
  struct Node {
    Weak<CElement> element;
    bool enabled;
  };
  using Iterator = std::vector<Node>::iterator;

  Iterator Find(const CElement* element);
  void DropRetired();
  void Blur();

  std::vector<Node> nodes_;
  Weak<CElement> focused_;
};
