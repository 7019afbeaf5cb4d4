// Turns the application's pointer reports into the events of the element under the pointer.
#pragma once

#include <optional>

#include "gui/runtime/element.h"
#include "gui/runtime/focus_group.h"
#include "gui/runtime/input_listeners.h"

class CInputDispatcher final : public CPointerListener {
 public:
  CInputDispatcher();

  void SetInputRoot(CElement* root) { inputRoot_ = root; }
  // Ends a press and the hover, for a page that is going away.
  void ReleaseWithoutClick();

  void OnMove(gfx::Point point) override;
  void OnButtonDown(gfx::Point point) override;
  void OnButtonUp(gfx::Point point) override;
  // No element reacts to the secondary button, but like a press it freezes hovering and makes moves drags.
  void OnSecondaryDown(gfx::Point point) override;
  void OnSecondaryUp(gfx::Point point) override;
  void OnPointerState3(gfx::Point point) override;
  void ClearHover() override;

 private:
  CElement* HitTest(gfx::Point point) const;
  bool IsNearPress(gfx::Point point) const;

  Weak<CElement> inputRoot_;
  Weak<CElement> pressed_;
  Weak<CElement> hovered_;
  std::optional<gfx::Point> pressPosition_;
  CFocusGroup focusGroup_;
};

CInputDispatcher& GetInputDispatcher();
