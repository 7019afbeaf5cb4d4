// The window that frames the on-screen keyboard. Dragging its frame moves the keyboard with it.
#pragma once

#include "gui/runtime/keyboard_bridge.h"
#include "gui/widgets/widget.h"

class COnScreenKeyboardWindow final : public CWidget, public KeyboardWindow {
 public:
  static constexpr char16_t kClassToken[] = u"COnScreenKeyboardWindow";

  explicit COnScreenKeyboardWindow(CElement* parent);

  CElement* GetWindowElement() const override { return GetElement(); }
  CElement* GetPictureElement() const override { return picture_; }
  bool IsDragging() const override { return dragging_; }
  void UpdateFromKeyboard(std::span<const uint32_t> pixels) override;

  CElement* GetContentElement() const override { return picture_; }
  void OnButtonDown(const PointerEvent& event) override;
  void OnButtonUp(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent&) override {}
  void OnPointerLeave(const PointerEvent&) override {}
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void LayOutPicture();
  void KeepOnScreen();

  CElement* picture_;
  int32_t titleBarHeight_ = 15;
  bool dragging_ = false;
};
