// Lets the board's on-screen keyboard live inside the GUI: it draws into a window instead of onto the screen, and sees
// the pointer only while that is over it.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/geometry.h"
#include "gui/runtime/element.h"
#include "platform/protocols/on_screen_keyboard.h"

// What the bridge needs of the widget that frames the keyboard.
class KeyboardWindow {
 public:
  virtual CElement* GetWindowElement() const = 0;
  virtual CElement* GetPictureElement() const = 0;
  virtual bool IsDragging() const = 0;
  // Frames the keyboard's rectangle and shows `pixels`; when there are none, the picture that the keyboard has now.
  virtual void UpdateFromKeyboard(std::span<const uint32_t> pixels) = 0;

 protected:
  ~KeyboardWindow() = default;
};

// Finds the keyboard and makes its window, unless that has been done.
EFI_STATUS ConnectOnScreenKeyboard();
void DisconnectOnScreenKeyboard();

// For the user's own switch; it connects first.
EFI_STATUS ToggleOnScreenKeyboard();
void ShowOnScreenKeyboard();
// Hides a keyboard that an edit box opened, and resets the layout.
void HideOnScreenKeyboard();
void SetOnScreenKeyboardLayout(KeyboardLayout layout);

bool IsOnScreenKeyboardVisible();
bool IsKeyboardShownByToggle();
void SetKeyboardOpenedForEditing(bool opened);

// Null while not connected.
OnScreenKeyboardProtocol* GetOnScreenKeyboard();
CElement* GetKeyboardWindowElement();
// On the screen; empty while not connected.
gfx::Rect GetOnScreenKeyboardRect();

// Also gives the pointer to the keyboard, or takes it away, according to the answer.
bool IsPointOverOnScreenKeyboard(gfx::Point point);
