// The base of the containers' layouts. It keeps the children in the order in which they were added, which stays the
// order of their places even while one of them has been brought to the front.
#pragma once

#include <span>
#include <vector>

#include "gui/runtime/element.h"
#include "gui/runtime/layout.h"
#include "gui/widgets/style.h"

class CItemLayout : public CLayout {
 public:
  std::span<CElement* const> GetItems() const { return items_; }
  // The room that the last pass needed along the layout's direction, margins included.
  int32_t GetExtent() const { return extent_; }

  void LayOut(CElement* element) final;
  bool MeasuresElement() const final { return true; }
  void OnElementResized(CElement* element) final;
  void OnChildAdded(CElement* element, CElement* child) override;
  void OnChildRemoved(CElement* element, CElement* child) override;
  void AppendItem(CElement* child) final { items_.push_back(child); }
  void ApplyItemOrder(CElement* element) final;

 protected:
  // Returns the extent.
  virtual int32_t PlaceItems(CElement* element) = 0;
  // Whether the places depend on the element's own size. A layout whose places do not need no second pass when the
  // size that its pass measured changes.
  virtual bool PlacesByOwnSize() const { return true; }
  static void Place(CElement* child, gfx::Point position);
  // From the first edge of a run of children to the last one, with a margin at both ends; 0 for an empty run.
  static int32_t ExtentOf(int32_t start, int32_t end, int32_t margin) {
    return end == start ? 0 : end - start + 2 * margin;
  }

  std::vector<CElement*> items_;

 private:
  int32_t extent_ = 0;
  bool placing_ = false;
  bool measuring_ = false;
};

// The parameters of the layouts that place their children in two dimensions.
template <typename Base>
class GridParameters : public Base {
 public:
  void SetMarginX(int32_t margin) override { margin_.x = margin; }
  void SetMarginY(int32_t margin) override { margin_.y = margin; }
  void SetSpacingX(int32_t spacing) override { spacing_.x = spacing; }
  void SetSpacingY(int32_t spacing) override { spacing_.y = spacing; }

 protected:
  gfx::Point margin_;
  gfx::Point spacing_;
};

// The parameters of the layouts that stack their children in one direction.
template <typename Base>
class StackParameters : public Base {
 public:
  void SetOrientation(int32_t vertical) override { vertical_ = vertical != 0; }
  void SetMargin(int32_t margin) override { margin_ = margin; }
  void SetSpacing(int32_t spacing) override { spacing_ = spacing; }
  bool IsVertical() const { return vertical_; }

 protected:
  bool vertical_ = false;
  int32_t margin_ = 0;
  int32_t spacing_ = 0;
};

// Both scale the parameters to the screen, give them to the element's layout, and lay out.
void ApplyGridParameters(CElement* element, const LayoutParameters& parameters);
void ApplyStackParameters(CElement* element, const LayoutParameters& parameters);

template <typename T>
T* AttachLayout(CElement* element) {
  const Ref<T> layout = MakeRef<T>();
  element->SetLayout(layout);
  return layout;
}
