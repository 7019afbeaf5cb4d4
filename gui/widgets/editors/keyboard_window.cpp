#include "gui/widgets/editors/keyboard_window.h"

#include <vector>

#include "gui/runtime/screen_output.h"
#include "gui/runtime/upcalls.h"
#include "gui/widgets/element_tree.h"
#include "platform/base/allocation.h"

namespace {

constexpr gfx::Color kFrameColor = 0xFFF08040;
constexpr gfx::Color kPictureBackground = 0xFFEFEFEF;
// The picture lies this far inside the frame on the left, the right and the bottom.
constexpr int32_t kFrame = 2;

struct KeyboardPlace {
  gfx::Point position;
  uint32_t width = 0;
  uint32_t height = 0;
};

std::optional<KeyboardPlace> QueryKeyboard(OnScreenKeyboardProtocol* keyboard) {
  uint32_t top = 0, left = 0;
  KeyboardPlace place;
  if (EFI_ERROR(keyboard->GetPosition(keyboard, 0, &top, &left))) return std::nullopt;
  if (EFI_ERROR(keyboard->GetSize(keyboard, &place.width, &place.height))) return std::nullopt;
  // The keyboard is another driver: a size beyond any screen is no size.
  if (place.width > INT16_MAX || place.height > INT16_MAX || top > INT16_MAX || left > INT16_MAX) return std::nullopt;
  place.position = {static_cast<int32_t>(left), static_cast<int32_t>(top)};
  return place;
}

void SetIfChanged(CElement* element, gfx::Rect area) {
  if (element->GetX() != area.left || element->GetY() != area.top) element->SetPosition({area.left, area.top});
  if (element->GetWidth() != area.Width()) element->SetWidth(area.Width());
  if (element->GetHeight() != area.Height()) element->SetHeight(area.Height());
}

}  // namespace

COnScreenKeyboardWindow::COnScreenKeyboardWindow(CElement* parent) : CWidget(parent) {
  SetClassToken(kClassToken);
  CElement* element = GetElement();
  element->SetBackgroundColor(kFrameColor);
  element->SetFocusable(true);
  element->SetPointerTarget(true);
  picture_ = CElement::Create(Inner());
  picture_->SetBackgroundColor(kPictureBackground);
  picture_->SetFocusable(true);
  picture_->SetPointerTarget(true);
  SetDragMode(DragMode::kNone);
}

void COnScreenKeyboardWindow::UpdateFromKeyboard(std::span<const uint32_t> pixels) {
  OnScreenKeyboardProtocol* keyboard = GetOnScreenKeyboard();
  if (!keyboard) return;
  const std::optional<KeyboardPlace> place = QueryKeyboard(keyboard);
  if (!place) return;
  if (place->height != 0) titleBarHeight_ = static_cast<int32_t>(place->height / 5);

  const gfx::Point padding = GetPadding();
  const int32_t width = static_cast<int32_t>(place->width);
  const int32_t height = static_cast<int32_t>(place->height);
  SetIfChanged(
      GetElement(),
      gfx::Rect::FromSize(place->position.x - padding.x - kFrame, place->position.y - padding.y - titleBarHeight_,
                          width + 2 * padding.x + 2 * kFrame, titleBarHeight_ + 2 * padding.y + kFrame + height));
  LayOutPicture();

  const size_t count = size_t{place->width} * place->height;
  if (count == 0) return;
  std::vector<uint32_t> copy;
  if (pixels.empty()) {
    // The keyboard chooses its own size; without memory for its picture the window keeps the one it has.
    if (!TryResize(copy, count)) return;
    uint32_t* buffer = copy.data();
    if (EFI_ERROR(keyboard->CopyPicture(keyboard, &buffer))) return;
    pixels = copy;
  }
  // A block of another size would be read past its end.
  if (pixels.size() != count) return;
  picture_->ShowImage(true);
  picture_->SetImageFromPixels(pixels, OnScreenKeyboardProtocol::kGuid);
}

void COnScreenKeyboardWindow::LayOutPicture() {
  const CElement* inner = Inner();
  SetIfChanged(picture_, gfx::Rect::FromSize(kFrame, titleBarHeight_, inner->GetWidth() - 2 * kFrame,
                                             inner->GetHeight() - titleBarHeight_ - kFrame));
}

void COnScreenKeyboardWindow::OnButtonDown(const PointerEvent& event) {
  // The keyboard's own keys lie on the picture; only the frame and the title bar move the window.
  const bool onFrame = !IsInside(event.hit, picture_);
  SetDragMode(onFrame ? DragMode::kMove : DragMode::kNone);
  CWidgetBase::OnButtonDown(event);
  dragging_ = onFrame;
}

void COnScreenKeyboardWindow::OnButtonUp(const PointerEvent& event) {
  const bool dragged = std::exchange(dragging_, false);
  CWidgetBase::OnButtonUp(event);
  SetDragMode(DragMode::kNone);
  if (!dragged) return;
  KeepOnScreen();
  OnScreenKeyboardProtocol* keyboard = GetOnScreenKeyboard();
  if (!keyboard) return;
  keyboard->SetPosition(keyboard, 0, static_cast<uint32_t>(picture_->GetScreenY()),
                        static_cast<uint32_t>(picture_->GetScreenX()));
}

void COnScreenKeyboardWindow::KeepOnScreen() {
  const CScreenOutput& screen = GetScreenOutput();
  if (screen.Width() <= 0 || screen.Height() <= 0) return;
  CElement* element = GetElement();
  // How far the window must move back, in screen pixels.
  const auto shift = [](int32_t at, int32_t size, int32_t room) {
    if (at < 0) return -at;
    return at + size > room ? room - size - at : 0;
  };
  const int32_t dx = shift(element->GetScreenX(), element->GetWidth(), screen.Width());
  const int32_t dy = shift(element->GetScreenY(), element->GetHeight(), screen.Height());
  if (dx != 0 || dy != 0) element->SetPosition({element->GetX() + dx, element->GetY() + dy});
}

void COnScreenKeyboardWindow::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  LayOutPicture();
}

void COnScreenKeyboardWindow::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  LayOutPicture();
}

KeyboardWindow* CreateOnScreenKeyboardWindow(CElement* parent) {
  return CreateControl<COnScreenKeyboardWindow>(parent);
}
