// A picture that changes into another with a transition. A click reports EVENT_ACTIVATE.
#pragma once

#include "gui/widgets/label_widget.h"

class CAnimatedImage final : public CLabelWidget {
 public:
  // The new picture slides in from the right while the old one fades, or widens from nothing.
  enum class Transition : uint8_t { kSlide, kZoom };

  explicit CAnimatedImage(CElement* parent);

  void SetImage(uint16_t id);
  uint16_t GetImage() const { return style_.image.normal.id; }
  // From picture `previousId` to the one that SetImage gave last.
  void StartTransition(uint16_t previousId, Transition transition = Transition::kSlide);
  bool IsInTransition() const { return animation_.IsRunning(); }

  void ApplyProperties(PropertyList properties) override;
  CElement* GetContentElement() const override { return GetElement(); }
  void UpdateVisualState() override;
  void OnClick(const PointerEvent& event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  static constexpr uint32_t kTransitionMs = 400;

  void OnAnimationStep(uint32_t animationId, double easedValue) override;
  void OnAnimationFinish(uint32_t animationId) override;

  void ShowImageOn(CElement* layer, uint16_t id) const;

  CElement* current_;
  CElement* previous_;
  gfx::Point restPosition_;
  int32_t fullWidth_ = 0;
  CAnimation animation_{this, kTransitionMs, EaseLinear, kOwnAnimation};
  Transition transition_ = Transition::kSlide;
};
