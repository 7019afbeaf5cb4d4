// The board's on-screen keyboard. It draws itself through a Graphics Output table and watches a pointer table, both
// given by its user, and types into the console's key queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uefi/types.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;
struct PointerDeviceProtocol;

enum class KeyboardLayout : uint32_t { kDefault = 0, kNumeric = 1, kFull = 3 };

struct OnScreenKeyboardProtocol {
  static constexpr EFI_GUID kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;

  EFI_STATUS (*Start)(OnScreenKeyboardProtocol* self);
  void* reserved1;
  void* reserved2;
  EFI_STATUS (*Show)(OnScreenKeyboardProtocol* self);
  EFI_STATUS (*Hide)(OnScreenKeyboardProtocol* self);
  // Fills the caller's buffer of width * height Blt pixels, to which *pixels points.
  EFI_STATUS (*CopyPicture)(OnScreenKeyboardProtocol* self, uint32_t** pixels);
  // Positions are those of the picture's top left corner on the screen; `index` is 0.
  EFI_STATUS (*SetPosition)(OnScreenKeyboardProtocol* self, uint32_t index, uint32_t top, uint32_t left);
  EFI_STATUS (*SetLayout)(OnScreenKeyboardProtocol* self, KeyboardLayout layout);
  EFI_STATUS (*GetSize)(OnScreenKeyboardProtocol* self, uint32_t* width, uint32_t* height);
  void* reserved9;
  EFI_STATUS (*GetPosition)(OnScreenKeyboardProtocol* self, uint32_t index, uint32_t* top, uint32_t* left);
  // Called with each of the user's polls of the pointer, which is when the keyboard looks at it. Null takes it away.
  EFI_STATUS (*SetPointer)(OnScreenKeyboardProtocol* self, PointerDeviceProtocol* pointer);
  bool Visible;
  EFI_STATUS (*Stop)(OnScreenKeyboardProtocol* self);
  // (table, true) redirects the drawing; (null, false) ends that.
  EFI_STATUS (*SetOutput)(OnScreenKeyboardProtocol* self, EFI_GRAPHICS_OUTPUT_PROTOCOL* output, bool redirect);
};
static_assert(offsetof(OnScreenKeyboardProtocol, Hide) == 32);
static_assert(offsetof(OnScreenKeyboardProtocol, Visible) == 96);
static_assert(offsetof(OnScreenKeyboardProtocol, SetOutput) == 112);
