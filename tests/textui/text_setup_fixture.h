// Runs the text-mode setup on the simulated firmware over the board's forms, and acts as its user.
//
//   TEST_F(TextSetup, ShowsTheTabs) {
//     Start();
//     Press(SCAN_RIGHT);
//     EXPECT_TRUE(Screen().Shows(u"Advanced"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "engine/setup/setup_data.h"
#include "platform/uefi/console.h"
#include "tests/firmware/text_screen.h"
#include "textui/app/text_application.h"

class TextSetupFixture : public testing::Test {
 public:
  // The console's text modes; the widest one is used.
  // `devices` adds what the test needs before the driver starts.
  explicit TextSetupFixture(std::vector<sim::TextScreen::Size> modes = {{80, 25}, {0, 0}, {100, 31}},
                            const std::function<void()>& devices = {});
  ~TextSetupFixture() override;

  // Builds the application on the page with this form id and runs it beside the test.
  void Start(uint16_t formId = 0);
  bool Running() const;

  static void Press(EFI_SCAN_CODE key, uint32_t modifiers = 0);
  static void Press(char16_t character);
  // "\r" is Enter, "\b" Backspace and "\t" Tab.
  static void Type(std::u16string_view text);
  static void Settle();

  static const sim::TextScreen& Screen();
  // The row of the screen that holds the text; fails the test when none does.
  static std::u16string RowWith(std::u16string_view text);
  static std::string Dump();

  // Down until the main frame's focused control has this prompt. False when no such control is found.
  bool FocusPrompt(std::u16string_view prompt);
  bool FocusQuestion(const ControlRecord& question);
  TextControlBase* Focused() const;
  // The form that holds the question.
  static uint16_t FormOf(const ControlRecord& question);
  TextPage* ShownPage() const { return application_ ? application_->Page(application_->currentPage) : nullptr; }
  static std::optional<uint16_t> PageOfForm(uint16_t formId);

  // The question with this prompt, anywhere in the forms.
  static const ControlRecord* FindQuestion(std::u16string_view prompt);
  static uint64_t CachedNumber(const ControlRecord& question);
  static const ControlRecord* FindControl(const std::function<bool(const ControlRecord&)>& matches);

  std::unique_ptr<TextApplication> application_;
};
