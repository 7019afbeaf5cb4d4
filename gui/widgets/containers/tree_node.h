// One node of a collapsible tree inside a vertical list: a title line, and its children indented below it. Enter or a
// click on its badge reports EVENT_ACTIVATE with kTreeBadgeAction; F4 reports kTreeItemAction.
#pragma once

#include "gui/runtime/text_label.h"
#include "gui/widgets/containers/container.h"
#include "gui/widgets/layouts/tree_layout.h"

class CVerticalListContainer;

class CTreeNodeContainer final : public CContainer {
 public:
  static constexpr char16_t kClassToken[] = u"CTreeNodeContainer";

  explicit CTreeNodeContainer(CElement* parent);

  CTextLabel* GetLabel() const { return title_; }
  bool IsExpanded() const { return expanded_; }
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }
  CVerticalListContainer* FindListAncestor() const;
  CTreeNodeContainer* FindTreeAncestor() const;

  void Activate() override { ReportIfClickable({EVENT_ACTIVATE, kTreeBadgeAction}); }
  void ApplyProperties(PropertyList properties) override;
  void SetValue(WidgetValue value) override;
  // Collapses the node, and hides a nested one until its parent expands.
  void SetState(WidgetState state) override;
  void Paint(gfx::Canvas& canvas) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerState3(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void ApplyNodeProperty(const ItemProperty& property);
  void SetExpanded(bool expanded);
  void BecomeCurrentRowIfFirst();
  void FitToRows();
  void RevealTitle();
  const gfx::Bitmap* LoadIcon(uint16_t id) const;

  bool IsOpen() const { return expandable_ && expanded_; }
  // A node that Up and Down can reach: shown, enabled and not folded away.
  bool IsReachable() const;
  static CTreeNodeContainer* FindNodeFrom(CElement* start, Direction direction);
  CTreeNodeContainer* LastOpenDescendant();
  CTreeNodeContainer* PreviousNode() const;
  CTreeNodeContainer* NextNode() const;
  CTreeNodeContainer* FocusNeighbourNode(Direction direction) const;
  void MoveByPage(Direction direction);

  CTextLabel* title_;
  CTreeLayout* layout_;
  uint16_t collapsedIcon_;
  uint16_t expandedIcon_;
  uint16_t badge_ = 0;
  uint16_t hotBadge_ = 0;
  bool fitsRows_ = false;
  bool expandable_ = false;
  bool expanded_ = false;
  bool pointerOnBadge_ = false;
  int32_t appliedExtent_ = -1;
};
