// Runs the GUI runtime on the simulated firmware, with the real fonts and pictures.
//
//   TEST_F(GuiFixture, Greets) {
//     CreateControl<CTextLabel>(Root())->SetText(u"Hello");
//     Click({10, 10});
//     Screenshot("hello");
//   }
//
// The event loop runs beside the test and only while the test waits, so between those calls the test may build and
// inspect anything. Code that opens a modal loop must be run through Post().
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "gui/runtime/application.h"
#include "gui/runtime/element.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/display.h"
#include "tests/firmware/volume.h"

// The screen, the keys, the pointer, the built volume and the board's drivers for them. Returns the volume.
sim::Volume& InstallGuiDevices(sim::GraphicsAdapter::Size screen = {1024, 768});

// Acts as the user of whatever GUI loop has been started with sim::Start. Every action waits until it has been handled
// and drawn, but not for the animations that it began.
class GuiUser {
 public:
  static void Settle();
  static void Wait(std::chrono::milliseconds time);

  // `modifiers` are EFI_..._PRESSED bits.
  static void Press(EFI_SCAN_CODE key, uint32_t modifiers = 0);
  static void Press(char16_t character, uint32_t modifiers = 0);
  // "\r" is Enter, "\b" Backspace and "\t" Tab.
  static void Type(std::u16string_view text);

  static void MoveTo(gfx::Point point);
  static void ButtonDown();
  static void ButtonUp();
  static void Click(gfx::Point point);
  static void Click(const CElement* element) { Click(Center(element)); }
  static void Drag(gfx::Point from, gfx::Point to);
  static gfx::Point Center(const CElement* element);

  // Runs `action` inside the loop. It may still be in a modal loop of its own when this returns.
  static void Post(std::function<void()> action);

  // What the screen shows, as an opaque colour.
  static gfx::Color ScreenPixel(int32_t x, int32_t y);
  // Writes screenshots/NAME.png in the build folder.
  static void Screenshot(const std::string& name);
};

// Setup on the simulated GUI, with the board as the power-on flow leaves it.
class SetupScreens : public testing::Test, public GuiUser {
 protected:
  ~SetupScreens() override { EXPECT_TRUE(LeaveSetup()); }

  // The devices, the board's driver and, as the power-on screens make it, the list of languages.
  static void PowerOn(bool withLanguages = true);
  // Starts setup and waits for its first frame.
  static void EnterSetup();
  // False when setup did not end.
  static bool LeaveSetup();
  // Two boot options, which the power-on flow would have found.
  static void AddBootOptions();
};

class GuiFixture : public testing::Test, public GuiUser {
 protected:
  explicit GuiFixture(sim::GraphicsAdapter::Size screen = {1024, 768});
  ~GuiFixture() override;

  // The constructor and the destructor call these; a test may leave and enter again in between.
  static void EnterGui();
  static void LeaveGui();

  // The content root.
  static CElement* Root();
  // An element without an owner.
  static CElement* AddElement(CElement* parent, gfx::Rect area, gfx::Color background = gfx::kTransparent);
  static void Place(CElement* element, gfx::Rect area);

  sim::Volume& volume_;
};
