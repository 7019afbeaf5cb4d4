// The top of a page or of a part of one. It moves the focus by its navigation mode, reports unused keys and timer ticks
// to its owner, and slides in or fades out when pages are switched.
#pragma once

#include <optional>

#include "gui/runtime/timer_manager.h"
#include "gui/widgets/containers/container.h"

class CPageContainer : public CContainer {
 public:
  static constexpr char16_t kClassToken[] = u"CPageContainer";

  explicit CPageContainer(CElement* parent);

  enum class Transition : uint8_t { kSlideIn, kFadeOut };
  void StartAnimation(Transition transition = Transition::kSlideIn);
  // Jumps to the end of a running animation.
  void FinishAnimation();
  bool IsFadingOut() const { return transition_ == Transition::kFadeOut; }

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnTimer(int32_t) override { Report({EVENT_NOTICE}); }

 protected:
  bool IsAttachedPage() const;
  void AdoptFocusAndSelect();
  // Tab: to the next field in the order of the page, into and out of the parts of it, and from the last to the first;
  // Shift+Tab the same way back.
  bool TabToNextField(Direction direction);
  TimerHandle StartNoticeTimer(const ItemProperty& period);
  NAVIGATION_MODE GetNavigationMode() const { return mode_; }

 private:
  static constexpr uint32_t kTransitionMs = 400;

  void OnRetired() override;
  void OnAnimationStep(uint32_t animationId, double easedValue) override;
  void OnAnimationFinish(uint32_t animationId) override;
  bool MoveFocusByKey(BROWSER_ACTION action);
  bool FocusLast();
  bool Cycles() const { return mode_ != NAVIGATE_SIDEWAYS && mode_ < NAVIGATE_TRANSPARENT; }
  void NavigateCycling(uint32_t code);
  void NavigateSideways(uint32_t code);

  NAVIGATION_MODE mode_ = NAVIGATE_THEN_LEAVE;
  TimerHandle timer_;
  CAnimation animation_{this, kTransitionMs, EaseInCubic, kOwnAnimation};
  std::optional<Transition> transition_;
  std::optional<gfx::Point> home_;
};

// The top of a dialog: the focus cycles inside it and never leaves.
class CPopupPageContainer final : public CPageContainer {
 public:
  using CPageContainer::CPageContainer;

  void ApplyProperties(PropertyList properties) override;
  void OnNotify(WIDGET_NOTIFY code) override;

 private:
  // The field of the next row that way nearest under or over the focused one.
  CElement* FindInNextRow(Direction direction) const;

  TimerHandle secondTimer_;
};

// A page with a tab bar, which gets Left and Right from anywhere on it. It reports EVENT_FOCUS_CHANGED.
class CBrixSetupPageContainer final : public CPageContainer {
 public:
  static constexpr char16_t kClassToken[] = u"CBrixSetupPageContainer";

  explicit CBrixSetupPageContainer(CElement* parent);

  bool HandleKey(BROWSER_ACTION) override { return false; }
  void OnNotify(WIDGET_NOTIFY code) override;

 private:
  void PassToTabBar(BROWSER_ACTION action);
  void ReportFocusedItem();
};
