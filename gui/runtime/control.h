// The root class of everything that owns an element: it paints the element's content and answers its events.
#pragma once

#include <cstdint>
#include <utility>

#include "gui/runtime/events.h"
#include "gui/runtime/ref.h"

namespace gfx {
class Canvas;
}

class CControl : public RefCounted {
 public:
  // Null only once the element has been destroyed, which is before the control's destructor runs.
  CElement* GetElement() const { return element_; }
  CElement* GetParentElement() const;

  // Draws into the element's layer, in element coordinates.
  virtual void Paint(gfx::Canvas&) {}

  // Unless overridden, these pass the event to the parent element.
  virtual void OnButtonDown(const PointerEvent& event);
  virtual void OnButtonUp(const PointerEvent& event);
  // The button was released after a press on another element, while this one had the focus.
  virtual void OnButtonUpElsewhere(const PointerEvent& event);
  virtual void OnClick(const PointerEvent& event);
  virtual void OnPointerState3(const PointerEvent& event);
  // Sent on every move over the element, not only the first.
  virtual void OnPointerEnter(const PointerEvent& event);
  virtual void OnPointerLeave(const PointerEvent& event);

  virtual void OnDrag(const PointerEvent&) {}
  // True when the key was used; otherwise it is offered to the ancestors.
  virtual bool HandleKey(BROWSER_ACTION) { return false; }
  virtual void OnFocus() {}
  virtual void OnBlur() {}
  virtual void OnXChanged() {}
  virtual void OnYChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}
  virtual void OnTimer(int32_t /*timerId*/) {}
  virtual void OnNotify(WIDGET_NOTIFY code) {}
  virtual void OnSelectionChanged() {}

  // Tokens tell classes apart by address.
  bool IsClass(const void* token) const { return classToken_ && classToken_ == token; }
  const void* GetClassToken() const { return classToken_; }
  void SetClassToken(const void* token) { classToken_ = token; }

 protected:
  // Without an element, until CElement::SetOwner gives it one.
  CControl() = default;
  // Makes the control's element under `parent` and announces it to the parent's layout. From then on the element keeps
  // the control alive. An element without a parent lives until the GUI shuts down.
  explicit CControl(CElement* parent);

 private:
  friend class CElement;

  void SetElement(CElement* element) { element_ = element; }

  CElement* element_ = nullptr;
  const void* classToken_ = nullptr;
};

// Makes a control under `parent`. The element tree owns it.
template <typename T, typename... Args>
T* CreateControl(CElement* parent, Args&&... args) {
  return new T(parent, std::forward<Args>(args)...);
}
