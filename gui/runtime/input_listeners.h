// The interfaces through which keys and pointer reports leave the application.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/geometry.h"
#include "gui/runtime/events.h"

// Positions are in screen pixels.
class CPointerListener {
 public:
  virtual void OnMove(gfx::Point) {}
  virtual void OnButtonDown(gfx::Point) {}
  virtual void OnButtonUp(gfx::Point) {}
  virtual void OnSecondaryDown(gfx::Point) {}
  virtual void OnSecondaryUp(gfx::Point) {}
  virtual void OnPointerState3(gfx::Point) {}
  virtual void ClearHover() {}

 protected:
  ~CPointerListener() = default;
};

enum class FocusNeighbour : uint8_t {
  kPrevious = 1,  // the nearest enabled one before the focus
  kNext,          // the nearest enabled one after it
  kFirst,
  kLast,
  kLastEnabled,
  kFirstEnabled,
  kFocused,
};

// Keeps the focusable elements in the order of keyboard navigation, and hands keys to the one that has the focus.
// Elements that it does not know are ignored; retired ones drop out by themselves.
class CKeyListener {
 public:
  using Elements = std::span<CElement* const>;

  virtual void HandleKey(BROWSER_ACTION action) = 0;
  // Appends the element, or only changes `enabled` when it is known.
  virtual void AddFocusable(CElement* element, bool enabled) = 0;
  virtual void FocusFirst() = 0;
  // Puts elements that stand next to each other into the given order.
  virtual void Reorder(Elements elements) = 0;
  virtual void InsertAfter(CElement* anchor, Elements elements) = 0;
  virtual void RemoveAfter(CElement* anchor, Elements elements) = 0;
  virtual void Clear() = 0;
  // FocusFirst, unless an enabled element has the focus.
  virtual void GetFocusOrFirst() = 0;
  virtual void SetFocus(CElement* element) = 0;
  virtual void ReleaseFocus(CElement* element) = 0;
  virtual CElement* FindNeighbour(FocusNeighbour kind) = 0;

 protected:
  ~CKeyListener() = default;
};
