// A panel that stays folded away until the pointer reaches its top right corner, and folds again when the pointer
// leaves it to the left. Its children can take the focus only while it is out.
#pragma once

#include <optional>

#include "gui/widgets/containers/container.h"

class CSlideOutListContainer final : public CContainer {
 public:
  explicit CSlideOutListContainer(CElement* parent);

  void ApplyProperties(PropertyList properties) override;
  bool HandleKey(BROWSER_ACTION action) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnNotify(WIDGET_NOTIFY code) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  static constexpr uint32_t kSlideMs = 700;

  void Slide(bool in);
  void OnAnimationStep(uint32_t animationId, double easedValue) override;
  void OnAnimationFinish(uint32_t animationId) override;

  CAnimation slide_{this, kSlideMs, EaseInCubic, kOwnAnimation};
  std::optional<gfx::Point> home_;
  bool slidIn_ = false;
};
