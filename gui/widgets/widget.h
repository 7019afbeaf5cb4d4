// The base of every widget that the factory makes: state, style, value, and the reports to its owner.
//
// A widget is bound in this order: SetContext, ApplyProperties, SetEventCallback; then, as often as its item changes,
// SetItemData, SetValueKind, SetValue, SetFocusable, SetState, RegisterFocus. Its owner may re-bind or remove it from
// inside the callback: a removed widget stays intact until its callers have returned, and reports nothing more.
#pragma once

#include <functional>

#include "gui/runtime/animation.h"
#include "gui/widgets/events.h"
#include "gui/widgets/notifications.h"
#include "gui/widgets/properties.h"
#include "gui/widgets/style.h"
#include "gui/widgets/value.h"
#include "gui/widgets/widget_base.h"

enum class WidgetState : uint8_t { kNormal, kDisabled, kHidden };

enum class Axis : uint8_t { kVertical, kHorizontal };
enum class ScrollPlacement : uint8_t { kStart, kEnd };

// Where to bring a descendant of a scrolled content element.
struct ScrollRequest {
  CElement* content;
  const CElement* child;
  const CElement* viewport;
  int32_t margin;
  Axis axis;
  ScrollPlacement placement;
};

// The element that took the focus last. While NOTIFY_FOCUS_IN climbs, each container puts its own element here.
extern Weak<CElement> LastFocusedElement;

class CWidget : public CWidgetBase, public CAnimationListener {
 public:
  explicit CWidget(CElement* parent);

  // ---- Binding

  void SetContext(ItemDescriptor* context) { context_ = context; }
  ItemDescriptor* GetContext() const { return context_; }
  void SetEventCallback(WidgetEventCallback callback) { callback_ = std::move(callback); }
  // For a widget that is part of another one, and so has no item of its own.
  void SetPartHandler(std::function<void(WidgetEvent&)> handler);

  virtual void ApplyProperties(PropertyList properties);
  virtual void SetItemData(WidgetContent content) { content_ = std::move(content); }
  virtual void SetValueKind(WIDGET_VALUE_KIND kind) { valueKind_ = kind; }
  virtual void SetValue(WidgetValue value) { value_ = std::move(value); }
  const WidgetValue& GetValue() const { return value_; }
  virtual void SetState(WidgetState state);
  WidgetState GetState() const { return state_; }
  void SetFocusable(bool focusable) { GetElement()->SetFocusable(focusable); }
  void RegisterFocus();
  // Where child widgets are made; null for a widget that hosts none.
  virtual CElement* GetContentElement() const { return nullptr; }

  // Acts as if the user had chosen the widget.
  virtual void Activate() {}

  // ---- Look

  // After a change, call UpdateVisualState.
  WidgetStyle& Style() { return style_; }
  virtual void UpdateVisualState();
  // A dimmed button or switch looks disabled, but still works.
  void SetDimmed(bool dimmed);
  bool IsDimmed() const { return dimmed_; }
  bool IsFocused() const { return focused_; }
  bool IsHovered() const { return hovered_; }

  // ---- Input

  bool HandleKey(BROWSER_ACTION action) override;
  void OnFocus() override;
  void OnBlur() override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnSelectionChanged() override { selected_ = GetElement()->IsSelected(); }

 protected:
  bool IsEnabled() const { return state_ == WidgetState::kNormal; }
  Look CurrentLook() const;
  Look DimmableLook() const { return dimmed_ ? Look::kDisabled : CurrentLook(); }

  bool HasContext() const { return context_ || isPart_; }
  bool IsClickable() const { return callback_ && HasContext() && GetElement()->IsFocusable(); }
  // Returns the event as the owner left it.
  WidgetEvent Report(WidgetEvent event);
  void ReportIfClickable(WidgetEvent event);
  void ReportActivate() { ReportIfClickable({EVENT_ACTIVATE}); }

  // For the widgets that compute their own size: the element must not also follow its children.
  bool TakeAutoWidth();
  bool TakeAutoHeight();

  void ScrollChildIntoView(const ScrollRequest& request);
  void ScrollChildIntoViewNow(const ScrollRequest& request);
  void StopScrolling() { scrollAnimation_.Stop(); }
  // The id of the scroll animation. A class with an animation of its own passes these steps on.
  static constexpr uint32_t kScrollAnimation = 0;
  static constexpr uint32_t kOwnAnimation = 1;
  void OnAnimationStep(uint32_t animationId, double easedValue) override;

  static char16_t GetKeyChar();
  static uint16_t GetKeyScanCode();

  WidgetStyle style_;
  WidgetValue value_;
  WidgetContent content_;
  WIDGET_VALUE_KIND valueKind_ = VALUE_NONE;
  bool hovered_ = false;
  bool focused_ = false;
  bool selected_ = false;

 private:
  static constexpr uint32_t kScrollDurationMs = 100;

  void ApplyElementProperty(const ItemProperty& property);

  WidgetState state_ = WidgetState::kNormal;
  bool dimmed_ = false;
  ItemDescriptor* context_ = nullptr;
  bool isPart_ = false;
  WidgetEventCallback callback_;

  CAnimation scrollAnimation_{this, kScrollDurationMs, EaseInCubic, kScrollAnimation};
  Weak<CElement> scrollTarget_;
  gfx::Point scrollStart_;
  gfx::Point scrollEnd_;
};

// The owner of an element, if it is of a class that has a token.
template <typename T>
T* OwnerAs(const CElement* element) {
  CControl* owner = element ? element->GetOwner() : nullptr;
  return owner && owner->IsClass(T::kClassToken) ? static_cast<T*>(owner) : nullptr;
}
