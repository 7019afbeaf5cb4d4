// The on-screen keyboard. It has no timer: it looks at the pointer whenever its user hands that over.
#include <memory>
#include <optional>
#include <utility>

#include "board/entries.h"
#include "board/key_injection.h"
#include "board/keyboard/key_painter.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/protocols/pointer_device.h"
#include "platform/uefi/graphics.h"

namespace board {
namespace {

// Between the picture and the screen's edge, which leaves room for a window's frame.
constexpr int32_t kScreenMargin = 8;

class Keyboard : public OnScreenKeyboardProtocol {
 public:
  Keyboard();

 private:
  struct Position {
    int32_t left;
    int32_t top;
  };

  static Keyboard& Of(OnScreenKeyboardProtocol* self) { return *static_cast<Keyboard*>(self); }

  // Where the user put it, else at the bottom in the middle; always on the screen.
  Position Place() const {
    if (!output_) return {};
    const auto& screen = *output_->Mode->Info;
    const int32_t spareX = std::max(static_cast<int32_t>(screen.HorizontalResolution) - layout_.width, 0);
    const int32_t spareY = std::max(static_cast<int32_t>(screen.VerticalResolution) - layout_.height, 0);
    const Position wanted = chosenPosition_.value_or(Position{spareX / 2, spareY - kScreenMargin});
    return {std::clamp(wanted.left, 0, spareX), std::clamp(wanted.top, 0, spareY)};
  }

  EFI_INPUT_KEY StrokeOf(const Key& key) const {
    const bool upper = shift_ != (capsLock_ && IsAsciiLetter(key.plain.UnicodeChar));
    return upper && key.shifted ? EFI_INPUT_KEY{SCAN_NULL, key.shifted} : key.plain;
  }

  std::vector<uint32_t> PaintKey(const Key& key) {
    if (!painter_) painter_ = std::make_unique<KeyPainter>();
    const bool lit =
        &key == held_ || (key.role == KeyRole::kShift && shift_) || (key.role == KeyRole::kCapsLock && capsLock_);
    return painter_->Paint(key, key.label.empty() ? std::u16string(1, StrokeOf(key).UnicodeChar) : key.label, lit);
  }

  void PaintAll(uint32_t* picture) {
    std::fill_n(picture, layout_.width * layout_.height, KeyPainter::kBackground);
    for (const Key& key : layout_.keys) {
      const std::vector<uint32_t> cell = PaintKey(key);
      for (int32_t row = 0; row < KeyLayout::kKeyHeight; ++row) {
        std::copy_n(&cell[row * key.width], key.width, picture + (key.y + row) * layout_.width + key.x);
      }
    }
  }

  // Without pixels, this tells the output that the keyboard has gone.
  void Send(uint32_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!output_ || !Visible) return;
    const Position place = Place();
    output_->Blt(output_, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(pixels), EfiBltBufferToVideo, 0, 0,
                 place.left + x, place.top + y, width, height, 0);
  }

  void Redraw(const Key& key) { Send(PaintKey(key).data(), key.x, key.y, key.width, KeyLayout::kKeyHeight); }

  void RedrawAll() {
    if (!Visible) return;
    std::vector<uint32_t> picture(layout_.width * layout_.height);
    PaintAll(picture.data());
    Send(picture.data(), 0, 0, layout_.width, layout_.height);
  }

  void Press(const Key& key) {
    held_ = &key;
    if (key.role == KeyRole::kShift) {
      shift_ = !shift_;
    } else if (key.role == KeyRole::kCapsLock) {
      capsLock_ = !capsLock_;
    } else {
      if (const auto* keys = LocateProtocol<KeyInjectionProtocol>()) keys->PushKey(StrokeOf(key));
      // Shift lasts for one key.
      if (!std::exchange(shift_, false)) return Redraw(key);
    }
    RedrawAll();
  }

  void Watch(PointerDeviceProtocol* pointer) {
    int32_t x = 0, y = 0, z = 0;
    PointerCode code = PointerCode::kNone;
    if (Visible && pointer && !EFI_ERROR(pointer->GetPosition(pointer, &x, &y, &z))) pointer->GetEvent(pointer, &code);
    const bool down = code == PointerCode::kPrimary;
    if (std::exchange(buttonDown_, down) == down) return;

    if (const Key* released = std::exchange(held_, nullptr)) Redraw(*released);
    const Key* key = down ? layout_.KeyAt(x - Place().left, y - Place().top) : nullptr;
    if (key) Press(*key);
  }

  void ChangeLayout(KeyboardLayout kind) {
    if (std::exchange(kind_, kind) == kind) return;
    held_ = nullptr;
    layout_ = BuildKeyLayout(kind);
    RedrawAll();
  }

  KeyboardLayout kind_ = KeyboardLayout::kDefault;
  KeyLayout layout_ = BuildKeyLayout(kind_);
  std::unique_ptr<KeyPainter> painter_;
  EFI_GRAPHICS_OUTPUT_PROTOCOL* output_ = nullptr;
  std::optional<Position> chosenPosition_;
  const Key* held_ = nullptr;
  bool buttonDown_ = false;
  bool shift_ = false;
  bool capsLock_ = false;
};

Keyboard::Keyboard() : OnScreenKeyboardProtocol{} {
  using Self = OnScreenKeyboardProtocol*;
  Start = [](Self self) {
    Of(self).shift_ = Of(self).capsLock_ = false;
    Of(self).ChangeLayout(KeyboardLayout::kDefault);
    return EFI_SUCCESS;
  };
  Stop = [](Self self) {
    Of(self).painter_.reset();
    return EFI_SUCCESS;
  };
  Show = [](Self self) {
    self->Visible = true;
    Of(self).RedrawAll();
    return EFI_SUCCESS;
  };
  Hide = [](Self self) {
    Of(self).Send(nullptr, 0, 0, 0, 0);
    Of(self).held_ = nullptr;
    self->Visible = false;
    return EFI_SUCCESS;
  };
  CopyPicture = [](Self self, uint32_t** pixels) {
    if (!pixels || !*pixels) return EFI_INVALID_PARAMETER;
    Of(self).PaintAll(*pixels);
    return EFI_SUCCESS;
  };
  SetPosition = [](Self self, uint32_t, uint32_t top, uint32_t left) {
    Of(self).chosenPosition_ = {static_cast<int32_t>(left), static_cast<int32_t>(top)};
    return EFI_SUCCESS;
  };
  GetPosition = [](Self self, uint32_t, uint32_t* top, uint32_t* left) {
    *top = Of(self).Place().top;
    *left = Of(self).Place().left;
    return EFI_SUCCESS;
  };
  GetSize = [](Self self, uint32_t* width, uint32_t* height) {
    *width = Of(self).layout_.width;
    *height = Of(self).layout_.height;
    return EFI_SUCCESS;
  };
  SetLayout = [](Self self, KeyboardLayout layout) {
    Of(self).ChangeLayout(layout);
    return EFI_SUCCESS;
  };
  SetPointer = [](Self self, PointerDeviceProtocol* pointer) {
    Of(self).Watch(pointer);
    return EFI_SUCCESS;
  };
  SetOutput = [](Self self, EFI_GRAPHICS_OUTPUT_PROTOCOL* output, bool redirect) {
    Of(self).output_ = redirect ? output : nullptr;
    return EFI_SUCCESS;
  };
}

}  // namespace

EFI_STATUS KeyboardEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static Keyboard keyboard;
  return InstallProtocol<OnScreenKeyboardProtocol>(&keyboard);
}

}  // namespace board
