/*
 * Collects the screen areas that changed and redraws them, driven by two application events. A
 * repaint event paints the layers of the attached screen; a composite event draws the dirty
 * rectangles into the frame and blits them. Adding a rectangle requests the composite event, and
 * after Detach both events do nothing.
 */
#include "gui/runtime/compositor.h"

#include <algorithm>

#include "gui/runtime/frame_timing.h"
#include "gui/runtime/scene.h"
#include "gui/runtime/screen_output.h"

namespace {

// Beyond this many, one full-screen rectangle is cheaper.
constexpr size_t kMaxDirtyRects = 40;

}  // namespace

CCompositor::CCompositor() {
  GetApplication().Subscribe(this, APP_EVENT_REPAINT, 0);
  GetApplication().Subscribe(this, APP_EVENT_COMPOSITE, 1);
}

void CCompositor::Attach(CElement* screen, CElement* tooltip, CElement* pointerCursor) {
  screen_ = screen;
  tooltip_ = tooltip;
  pointerCursor_ = pointerCursor;
  frame_ = gfx::Bitmap::Create(screen->GetWidth(), screen->GetHeight(), gfx::kBlack).value_or(gfx::Bitmap());
  AddDirtyRect(screen);
}

void CCompositor::Detach() {
  screen_ = nullptr;
  frame_ = {};
  dirty_.clear();
}

void CCompositor::Invalidate(CElement* element) {
  element->ContentChanged();
  GetApplication().RequestEvent(APP_EVENT_REPAINT);
}

void CCompositor::AddDirtyRect(CElement* element) {
  AddDirtyRect(element->GetScreenRect().United(Scene::ToScreen(*element, Scene::LayerExtent(*element))));
}

void CCompositor::AddDirtyRect(gfx::Rect area) {
  area = area.Intersected(frame_.Bounds());
  if (area.IsEmpty()) return;
  // Growing can make the rectangle reach ones that it missed before.
  for (auto other = dirty_.begin(); other != dirty_.end();) {
    if (!other->Overlaps(area)) {
      ++other;
      continue;
    }
    area = area.United(*other);
    dirty_.erase(other);
    // The erase ended the iterator, so the scan restarts. With (0,0)-(10,10) and (0,20)-(30,30)
    // listed, (20,0)-(30,25) misses the first, grows with the second to (0,0)-(30,30), and then
    // takes in the first.
    other = dirty_.begin();
  }
  dirty_.push_back(area);
  if (dirty_.size() > kMaxDirtyRects) dirty_ = {frame_.Bounds()};
  GetApplication().RequestEvent(APP_EVENT_COMPOSITE);
}

void CCompositor::OnEvent(APP_EVENT event, uint32_t) {
  if (!screen_) return;
  if (event == APP_EVENT_REPAINT) screen_->Paint();
  if (event == APP_EVENT_COMPOSITE) Composite();
}

void CCompositor::Composite() {
  if (dirty_.empty()) return;
  const Scene scene(*screen_);
  // A blur depends on pixels outside the dirty areas, so the whole frame is redrawn.
  // backdropWasBlurred_ adds one more full frame after the blur goes, to clear what it left
  // elsewhere.
  if (scene.BlursBackdrop() || backdropWasBlurred_) dirty_ = {frame_.Bounds()};
  backdropWasBlurred_ = scene.BlursBackdrop();
  for (const gfx::Rect& area : dirty_) scene.Draw(frame_, area, gfx::kBlack);
  GetScreenOutput().BlitRects(dirty_, frame_);
  dirty_.clear();
  OnFrameShown();
}

CCompositor& GetCompositor() {
  static auto& compositor = *new CCompositor;
  return compositor;
}
