// The language question lists the driver's names of the languages, so its own texts are copied into the driver's
// package. Its form makes its lists again each time it is shown; the copies are made only once.
#include <gtest/gtest.h>

#include "engine/browser/browser.h"
#include "engine/setup/setup_forms.h"
#include "engine/strings/hii_strings.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/item_bindings.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/shell.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/clock.h"
#include "tests/support/engine_setup.h"
#include "tests/support/gui_fixture.h"

namespace {

class LanguageQuestionTest : public SetupScreens {
 protected:
  LanguageQuestionTest() {
    PowerOn();
    EnterSetup();
  }

  // On the shell's start tab, the one question whose texts are the driver's.
  static const ControlRecord* LanguageQuestion() {
    const ControlRecord* found = nullptr;
    CurrentFormPage->ForEach([&](ItemNode& item) {
      const auto* part = item.descriptor.As<ControlBinding>();
      if (part && part->control->handle == DriverHiiHandle) found = part->control;
    });
    return found;
  }
};

TEST_F(LanguageQuestionTest, ItsTextsAreCopiedIntoTheDriversPackageOnce) {
  Post(ShowAdvancedShell);
  const ControlRecord* question = LanguageQuestion();
  ASSERT_TRUE(question);
  const uint16_t prompt = question->prompt;
  const uint16_t help = question->help;
  EXPECT_EQ(LoadDriverString(prompt), u"System Language");

  for (int visit = 0; visit < 2; ++visit) {
    Post([] {
      FocusShellTab(kTuningFormId);
      FocusShellTab(kStartFormId);
    });
    question = LanguageQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->prompt, prompt);
    EXPECT_EQ(question->help, help);
  }
}

}  // namespace
