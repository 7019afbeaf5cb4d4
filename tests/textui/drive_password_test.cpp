// Drive passwords set through the text-mode setup go to the drive, and never into the variable.
#include <gmock/gmock.h>

#include "engine/browser/questions.h"
#include "tests/firmware/drive_security.h"
#include "tests/textui/text_setup_fixture.h"

namespace {

using sim::SecureDrive;

SecureDrive* attached = nullptr;

class DrivePasswordControl : public TextSetupFixture {
 protected:
  DrivePasswordControl()
      : TextSetupFixture({{80, 25}, {0, 0}, {100, 31}}, [] {
          attached = &SecureDrive::Attach();
          sim::DriveSecurityReady();
        }) {}

  // Returns what the question's storage holds afterwards.
  std::vector<uint8_t> SetUserPassword(std::u16string_view text) {
    const ControlRecord* question = FindQuestion(u"Drive User Password");
    EXPECT_TRUE(question);
    if (!question) return {};
    Start(FormOf(*question));
    EXPECT_TRUE(FocusQuestion(*question)) << Dump();
    Press(u'\r');
    Type(std::u16string(text) + u"\r");
    Type(std::u16string(text) + u"\r");
    return GetControlBytes(*question);
  }
};

TEST_F(DrivePasswordControl, TakesThePasswordAndLeavesTheVariableAlone) {
  EXPECT_THAT(SetUserPassword(u"abc"), testing::Each(0));
  EXPECT_EQ(attached->UserPassword(), SecureDrive::AsSent("ABC"));
}

}  // namespace
