// Turns element changes into screen updates: repaints the changed layers, composites the dirty areas into the frame
// buffer, and sends just those to the screen.
#pragma once

#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gui/runtime/application.h"
#include "gui/runtime/element.h"

class CCompositor final : public CEventSubscriber {
 public:
  CCompositor();

  void Attach(CElement* screen, CElement* tooltip, CElement* pointerCursor);
  void Detach();

  CElement* GetScreenElement() const { return screen_; }
  CElement* GetTooltipElement() const { return tooltip_; }
  CElement* GetPointerCursorElement() const { return pointerCursor_; }
  // The page shown last. It gets the keys while nothing has the focus.
  CElement* GetCurrentPageElement() const { return currentPage_; }
  void SetCurrentPageElement(CElement* page) { currentPage_ = page; }

  // What the screen shows, as Blt pixels.
  const gfx::Bitmap& GetFrameBuffer() const { return frame_; }

  void Invalidate(CElement* element);
  void AddDirtyRect(CElement* element);
  void AddDirtyRect(gfx::Rect area);
  // They never overlap.
  std::span<const gfx::Rect> GetDirtyRects() const { return dirty_; }

  void OnEvent(APP_EVENT event, uint32_t parameter) override;

 private:
  void Composite();

  Weak<CElement> screen_;
  Weak<CElement> tooltip_;
  Weak<CElement> pointerCursor_;
  Weak<CElement> currentPage_;
  gfx::Bitmap frame_;
  std::vector<gfx::Rect> dirty_;
  bool backdropWasBlurred_ = false;
};

CCompositor& GetCompositor();
