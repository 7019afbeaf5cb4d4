// The view node. Everything on the screen is an element: it has a place in a tree (later children lie on top), a
// rectangle, a layer that holds its own picture, and an owner that paints that picture and answers its input.
//
// A setter that is given the value it already has neither lays out nor repaints.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/paint.h"
#include "gui/runtime/control.h"
#include "gui/runtime/element_listener.h"
#include "gui/runtime/events.h"
#include "gui/runtime/layout.h"
#include "gui/runtime/ref.h"
#include "platform/uefi/types.h"

class CLayerSurface;
class LayoutBatch;

// Where an element keeps itself inside its parent.
enum class Alignment : uint8_t { kStart, kCenter, kEnd, kNone };

enum class HitFilter : uint8_t { kAnyElement, kPointerTargets };

class CElement final : public RefCounted {
 public:
  // The parent owns the new element; its layout is not told (see NotifyChildAdded). An element made without a parent
  // lives until the GUI shuts down.
  static CElement* Create(CElement* parent);
  // The top of a tree, owned by the caller.
  static Ref<CElement> CreateRoot();

  // ---- Tree

  CElement* GetParent() const { return parent_; }
  CElement* GetFirstChild() const { return firstChild_; }
  CElement* GetLastChild() const { return lastChild_; }
  CElement* GetNextSibling() const { return nextSibling_; }
  CElement* GetPreviousSibling() const { return previousSibling_; }

  // `for (CElement* child : element->Children())`. The loop must not reorder or remove the child that it is at.
  struct ChildRange {
    CElement* at;
    ChildRange begin() const { return *this; }
    ChildRange end() const { return {nullptr}; }
    CElement* operator*() const { return at; }
    void operator++() { at = at->nextSibling_; }
    bool operator==(const ChildRange&) const = default;
  };
  ChildRange Children() const { return {firstChild_}; }

  CControl* GetOwner() const { return owner_; }
  void SetOwner(CControl* owner);

  // Takes the child from its present parent, if it has one.
  CElement* AppendChild(CElement* child);
  void NotifyChildAdded(CElement* child);
  // Retires the child's subtree with its owners, unless a Ref holds the child.
  void RemoveChild(CElement* child);
  void MoveChildToEnd(CElement* child);
  void MoveChildToStart(CElement* child);
  void BringToFront();
  void SendToBack();

  uintptr_t GetId() const { return id_; }
  void SetId(uintptr_t id) { id_ = id; }
  CElement* FindById(uintptr_t id);

  // ---- Geometry. The four main setters tell listeners and the owner even of an unchanged value.

  int32_t GetX() const { return x_; }
  int32_t GetY() const { return y_; }
  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  void SetX(int32_t x) { Move({x, y_}, ELEMENT_CHANGE_X); }
  void SetY(int32_t y) { Move({x_, y}, ELEMENT_CHANGE_Y); }
  // One move, where SetX and SetY would redraw the corner between them too.
  void SetPosition(gfx::Point position) { Move(position, ELEMENT_CHANGE_X | ELEMENT_CHANGE_Y); }
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);

  int32_t GetScreenX() const { return screen_.x; }
  int32_t GetScreenY() const { return screen_.y; }
  gfx::Rect GetScreenRect() const { return gfx::Rect::FromSize(screen_.x, screen_.y, width_, height_); }
  int32_t GetRelativeX(const CElement* other) const { return other->screen_.x - screen_.x; }
  int32_t GetRelativeY(const CElement* other) const { return other->screen_.y - screen_.y; }

  // X and Y count from the origin: the parent, unless that names a child origin and this element does not keep its own.
  CElement* GetOrigin() const { return origin_; }
  void SetOrigin(CElement* origin);
  CElement* GetChildOrigin() const { return childOrigin_; }
  void SetChildOrigin(CElement* origin) { childOrigin_ = origin; }
  bool GetKeepOrigin() const { return keepOrigin_; }
  void SetKeepOrigin(bool keep) { keepOrigin_ = keep; }

  Alignment GetHorizontalAlign() const { return horizontalAlign_; }
  Alignment GetVerticalAlign() const { return verticalAlign_; }
  void SetHorizontalAlign(Alignment alignment);
  void SetVerticalAlign(Alignment alignment);
  int32_t GetMarginX() const { return marginX_; }
  int32_t GetMarginY() const { return marginY_; }
  void SetMarginX(int32_t margin) { marginX_ = margin; }
  void SetMarginY(int32_t margin) { marginY_ = margin; }
  void ApplyAlignment();

  // Following the extent of the visible children (a label follows its text); the paddings add to the width.
  bool IsAutoSize() const { return autoSize_; }
  bool IsAutoWidth() const { return autoWidth_; }
  bool IsAutoHeight() const { return autoHeight_; }
  void SetAutoSize(bool on) { autoSize_ = on; }
  void SetAutoWidth(bool on) { autoWidth_ = on; }
  void SetAutoHeight(bool on) { autoHeight_ = on; }
  int32_t GetAutoSizePaddingA() const { return autoSizePaddingA_; }
  int32_t GetAutoSizePaddingB() const { return autoSizePaddingB_; }
  void SetAutoSizePaddingA(int32_t padding) { autoSizePaddingA_ = padding; }
  void SetAutoSizePaddingB(int32_t padding) { autoSizePaddingB_ = padding; }
  void SizeToChildren();

  CLayout* GetLayout() const { return layout_; }
  // Takes a reference and lays out at once: `SetLayout(MakeRef<CTileLayout>())`.
  CLayout* SetLayout(CLayout* layout);
  void RequestLayout();
  void ChildGeometryChanged(bool requestLayout);
  // A managed element's moves do not make its parent lay out again.
  bool IsLayoutManaged() const { return layoutManaged_; }
  void SetLayoutManaged(bool managed) { layoutManaged_ = managed; }

  // The nearest ancestor that clips, else the screen.
  CElement* GetViewport() const;
  // Moves this element until it lies inside its viewport.
  void ScrollIntoView();
  bool GetScrollOnResize() const { return scrollOnResize_; }
  void SetScrollOnResize(bool on) { scrollOnResize_ = on; }

  // ---- The element's own picture. A colour, an image or a paint flag gives it a layer.

  bool HasLayer() const { return hasLayer_; }
  void SetHasLayer(bool hasLayer);
  gfx::Color GetBackgroundColor() const { return backgroundColor_; }
  gfx::Color GetForegroundColor() const { return foregroundColor_; }
  void SetBackgroundColor(gfx::Color color) { SetLayerProperty(backgroundColor_, color, true); }
  void SetForegroundColor(gfx::Color color) { SetLayerProperty(foregroundColor_, color, true); }

  // Switches for the owner's Paint: a panel's shadow (or a label's glow), frame and fill.
  bool GetOwnerPaintFlag1() const { return ownerPaintFlag1_; }
  bool GetOwnerPaintFlag2() const { return ownerPaintFlag2_; }
  bool GetOwnerPaintFlag3() const { return ownerPaintFlag3_; }
  void SetOwnerPaintFlag1(bool on) { SetLayerProperty(ownerPaintFlag1_, on, on); }
  void SetOwnerPaintFlag2(bool on) { SetLayerProperty(ownerPaintFlag2_, on, on); }
  void SetOwnerPaintFlag3(bool on) { SetLayerProperty(ownerPaintFlag3_, on, on); }
  gfx::BlurStyle GetTextBlurStyle() const { return textBlurStyle_; }
  void SetTextBlurStyle(gfx::BlurStyle style) { SetLayerProperty(textBlurStyle_, style, false); }

  // The image is stretched over the element while it is shown. One that cannot be loaded is no image.
  const gfx::Bitmap* GetImage() const { return image_; }
  void SetImageById(const EFI_GUID& imageSet, uint16_t id);
  void SetImageByPath(std::u16string_view path);
  // Blt pixels of the element's size, kept under `key` in place of the earlier ones.
  void SetImageFromPixels(std::span<const uint32_t> pixels, const EFI_GUID& key);
  bool IsImageShown() const { return imageShown_; }
  void ShowImage(bool shown) { SetLayerProperty(imageShown_, shown, shown); }

  float GetScale() const { return scale_; }
  void SetScale(float scale) { SetLayerProperty(scale_, scale, false); }
  bool IsLayerOpaque() const { return layerOpaque_; }
  void SetLayerOpaque(bool opaque) { SetLayerProperty(layerOpaque_, opaque, false); }
  bool GetKeepLayerContents() const { return keepLayerContents_; }
  void SetKeepLayerContents(bool keep) { keepLayerContents_ = keep; }

  // Has the layer painted again in the next frame.
  void Invalidate();
  void ContentChanged();
  bool IsChanged() const { return changed_; }
  // The paint pass: brings the layers of this subtree up to date.
  void Paint();
  CLayerSurface* GetLayerSurface() const { return surface_.get(); }
  // For owners that write pixels themselves; empty when there is no memory for them.
  std::span<gfx::Pixel> GetLayerPixels();
  void ReleaseLayers();
  bool IntersectsScreen() const;

  // ---- How the layers of the subtree reach the screen

  bool IsVisible() const { return visible_; }
  void SetVisible(bool visible);
  uint8_t GetAlpha() const { return alpha_; }
  void SetAlpha(uint8_t alpha) { SetCompositeProperty(alpha_, alpha); }
  // With the alpha of the ancestors multiplied in, up to but without `limit`.
  uint8_t GetEffectiveAlpha(const CElement* limit = nullptr) const;
  bool GetClipChildren() const { return clipChildren_; }
  void SetClipChildren(bool clip) { SetCompositeProperty(clipChildren_, clip); }

  // Degrees clockwise about the pivot, which is relative to the element.
  int32_t GetRotation() const { return rotation_; }
  int32_t GetRotationPivotX() const { return pivot_.x; }
  int32_t GetRotationPivotY() const { return pivot_.y; }
  void SetRotation(int32_t degrees) { SetTurn(rotation_, degrees); }
  void SetRotationPivotX(int32_t x) { SetTurn(pivot_.x, x); }
  void SetRotationPivotY(int32_t y) { SetTurn(pivot_.y, y); }
  gfx::Matrix GetRotationMatrix() const;

  // A shadow widens the area that is redrawn with the element.
  bool HasShadow() const { return shadow_; }
  int32_t GetShadowSize() const { return shadowSize_; }
  void SetShadow(bool on) { SetCompositeProperty(shadow_, on); }
  void SetShadowSize(int32_t size) { SetCompositeProperty(shadowSize_, size); }

  bool HasColorMatrix() const { return hasColorMatrix_; }
  void SetHasColorMatrix(bool on) { SetCompositeProperty(hasColorMatrix_, on); }
  void SetColorMatrix(const gfx::ColorMatrix& matrix);
  // Blurs the whole screen beneath the element.
  bool HasBlurredBackdrop() const { return blurredBackdrop_; }
  void SetBlurredBackdrop(bool on) { SetCompositeProperty(blurredBackdrop_, on); }

  // A cached subtree is composited once into one bitmap.
  bool IsCached() const { return cached_; }
  void SetCached(bool cached);
  void InvalidateCache() { cacheValid_ = false; }

  // Has the element's area composited again, without repainting.
  void AddDirtyRegion();

  // ---- Input. Events go to the owner; without one, presses, releases and hovering climb to the parent.

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsPointerTarget() const { return pointerTarget_; }
  void SetPointerTarget(bool target) { pointerTarget_ = target; }
  bool ContainsPoint(int32_t x, int32_t y) const { return GetScreenRect().Contains(x, y); }
  // The topmost element at a screen point; this one, whatever the filter, when none below it qualifies.
  CElement* HitTest(int32_t x, int32_t y, HitFilter filter);

  void OnButtonDown(const PointerEvent& event);
  void OnButtonUp(const PointerEvent& event);
  void OnButtonUpElsewhere(const PointerEvent& event);
  void OnClick(const PointerEvent& event);
  void OnPointerState3(const PointerEvent& event);
  void OnDrag(const PointerEvent& event);
  void OnPointerEnter(const PointerEvent& event);
  void OnPointerLeave(const PointerEvent& event);
  bool HandleKey(BROWSER_ACTION action);
  void OnFocus();
  void OnBlur();
  void OnTimer(int32_t timerId);

  // ---- Focus and selection

  bool IsFocusable() const { return focusable_; }
  void SetFocusable(bool focusable) { focusable_ = focusable; }
  // While the element has the focus, keys go to the next one in the focus order.
  bool GetFocusRedirect() const { return focusRedirect_; }
  void SetFocusRedirect(bool redirect) { focusRedirect_ = redirect; }
  // Depth first from `start` along its siblings, trying each one's linked element before its children.
  static CElement* FindFocusable(CElement* start);
  // The same in the order of the tree alone, as Tab walks the fields: a group is entered at its first element.
  static CElement* FindFocusableInOrder(CElement* start);
  static CElement* FindFocusableBackward(CElement* start);
  static CElement* FindFocusableBackwardInOrder(CElement* start);

  // Containers link to the element that last had the focus inside them. The link clears when that is retired.
  CElement* GetLinkedElement() const { return linked_; }
  void SetLinkedElement(CElement* element) { linked_ = element; }
  bool IsTrackingSelection() const { return trackingSelection_; }
  void SetTrackingSelection(bool tracking) { trackingSelection_ = tracking; }
  CElement* GetSelectedElement() const { return selectedElement_; }
  void SetSelectedElement(CElement* element) { selectedElement_ = element; }
  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  // Selects the element at the end of the chain of links.
  void UpdateSelection();

  // ---- Notifications and listeners

  void Notify(WIDGET_NOTIFY code);
  void NotifySubtree(WIDGET_NOTIFY code);
  // To the nearest ancestor that has an owner.
  void PostNotification(WIDGET_NOTIFY code);

  // `mask` is a set of ELEMENT_CHANGE bits. The element takes a reference.
  CElementListener* AddListener(CElementListener* listener, uint32_t mask);
  // `reaction` runs only while `context`, the object that it works on, is not retired.
  CElementListener* AddListener(RefCounted* context, uint32_t mask, std::function<void()> reaction);
  void RemoveListener(CElementListener* listener);
  void NotifyListeners(uint32_t mask);

 private:
  // Its own place in its parent, by its alignment; ApplyAlignment does this for the whole subtree.
  void AlignInParent();
  friend class Scene;
  friend class LayoutBatch;

  struct ListenerEntry {
    Ref<CElementListener> listener;
    uint32_t mask;
  };

  CElement();
  ~CElement() override;
  void OnRetired() override;

  template <typename T>
  void SetLayerProperty(T& field, T value, bool needsLayer) {
    if (field == value && (hasLayer_ || !needsLayer)) return;
    field = value;
    hasLayer_ = hasLayer_ || needsLayer;
    Invalidate();
  }

  template <typename T>
  void SetCompositeProperty(T& field, T value) {
    if (field == value) return;
    DamageSubtree();
    field = value;
    DamageSubtree();
  }

  void SetTurn(int32_t& field, int32_t value);
  void SetParent(CElement* parent);
  void MoveChild(CElement* child, CElement* before);
  void LinkChild(CElement* child, CElement* before);
  void UnlinkChild(CElement* child);
  void Move(gfx::Point position, uint32_t changes);
  void Resize(int32_t& extent, int32_t value, ELEMENT_CHANGE change, void (CControl::*tell)());
  void UpdateScreenPosition();
  void SetImage(const gfx::Bitmap* image);
  void PaintSubtree(bool turned);
  void PaintLayer();
  bool IsOffScreen() const;
  void DropLayer();
  // Has everything that the subtree shows now composited again.
  void DamageSubtree();
  // Has only its own picture composited again.
  void DamageLayer();
  void InvalidateAncestorCaches();
  CControl* ActiveOwner() const { return IsRetired() ? nullptr : owner_.Get(); }
  void Bubble(void (CControl::*handler)(const PointerEvent&), const PointerEvent& event);

  CElement* parent_ = nullptr;
  CElement* firstChild_ = nullptr;  // the parent holds one reference on each child
  CElement* lastChild_ = nullptr;
  CElement* nextSibling_ = nullptr;
  CElement* previousSibling_ = nullptr;
  Ref<CControl> owner_;
  Ref<CLayout> layout_;
  std::vector<ListenerEntry> listeners_;
  uintptr_t id_ = 0;

  Weak<CElement> origin_;
  Weak<CElement> childOrigin_;
  Weak<CElement> linked_;
  Weak<CElement> selectedElement_;

  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  gfx::Point screen_;
  int32_t marginX_ = 0;
  int32_t marginY_ = 0;
  int32_t autoSizePaddingA_ = 0;
  int32_t autoSizePaddingB_ = 0;
  Alignment horizontalAlign_ = Alignment::kNone;
  Alignment verticalAlign_ = Alignment::kNone;
  bool keepOrigin_ = false;
  bool autoSize_ = false;
  bool autoWidth_ = false;
  bool autoHeight_ = false;
  bool layoutManaged_ = false;
  bool scrollOnResize_ = false;
  bool alignsChildren_ = false;  // a child has ever been aligned in it: its size places that child
  uint8_t postponed_ = 0;        // the LayoutBatch work that waits for this element

  std::unique_ptr<CLayerSurface> surface_;
  const gfx::Bitmap* image_ = nullptr;  // the image store's
  gfx::Color backgroundColor_ = gfx::kTransparent;
  gfx::Color foregroundColor_ = gfx::kTransparent;
  float scale_ = 1;
  gfx::BlurStyle textBlurStyle_ = gfx::BlurStyle::kNormal;
  bool hasLayer_ = false;
  bool changed_ = false;
  bool imageShown_ = false;
  bool layerOpaque_ = false;
  bool keepLayerContents_ = false;
  bool ownerPaintFlag1_ = false;
  bool ownerPaintFlag2_ = true;
  bool ownerPaintFlag3_ = true;

  gfx::Bitmap cache_;
  std::unique_ptr<gfx::ColorMatrix> colorMatrix_;
  int32_t rotation_ = 0;
  gfx::Point pivot_;
  int32_t shadowSize_ = 0;
  uint8_t alpha_ = gfx::kOpaque;
  bool visible_ = true;
  bool clipChildren_ = false;
  bool shadow_ = false;
  bool hasColorMatrix_ = false;
  bool blurredBackdrop_ = false;
  bool cached_ = false;
  bool cacheValid_ = false;

  bool enabled_ = false;
  bool pointerTarget_ = false;
  bool focusable_ = false;
  bool focusRedirect_ = false;
  bool trackingSelection_ = false;
  bool selected_ = false;
};

// Building a long list child by child would lay it out and measure it again after each child that takes its size, and
// each pass moves every child below: the cost grows with the square of the children. Inside a batch, an element's
// layout (one that asks for it) and its measuring wait until the outermost batch ends, and then run once, the deepest
// elements first. Where everything ends up does not change; only reading a position inside the batch may find it old.
class LayoutBatch {
 public:
  enum Work : uint8_t { kLayOut = 1, kMeasure = 2 };

  LayoutBatch();
  ~LayoutBatch();
  LayoutBatch(const LayoutBatch&) = delete;
  LayoutBatch& operator=(const LayoutBatch&) = delete;

  // True when the work is left for the end of the batch; false when the caller must do it now.
  static bool Postpone(CElement* element, Work work);
};
