// A whole machine on the simulated firmware: the board's drivers, our driver, a text console and a keyboard, and a
// disk to boot. Tests power it on and act at the prompts as a user would.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "tests/firmware/clock.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/text_screen.h"
#include "tests/firmware/volume.h"

class PostMachine : public testing::Test {
 protected:
  PostMachine();

  // A fixed disk whose default loader counts its starts, and ends the boot by halting the machine.
  sim::Disk& AttachBootDisk(uint16_t port = 0);
  // A screen and a pointer, and the board's drivers for them: what the graphical setup needs. Before StartDrivers.
  void AttachScreen();
  // Starts the board's drivers and ours.
  void StartDrivers();
  // Starts them, and lets the boot manager run the power-on flow.
  void PowerOn();

  // Waits until the screen shows the text.
  static bool WaitForScreen(std::u16string_view text);
  // Types, as fast as a person does, and lets the firmware take each key.
  static void Type(std::u16string_view text);
  static void Press(EFI_SCAN_CODE key);

  static size_t StatusCodeCount(uint32_t value);
  // Setup's password record, with the text screen in place of the logo.
  static void StorePasswords(std::u16string_view user, std::u16string_view administrator);

  sim::Volume& volume_;
  size_t loaderStarts_ = 0;
  // Whether the console was laid out for the display's mode when the loader last started.
  bool consoleFitDisplay_ = false;
  bool graphical_ = false;
};
