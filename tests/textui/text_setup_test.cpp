#include <gmock/gmock.h>

#include "tests/textui/text_setup_fixture.h"

namespace {

using TextSetup = TextSetupFixture;

TEST_F(TextSetup, WalksIntoAPageAndBack) {
  Start();
  ASSERT_TRUE(FocusPrompt(u"Main"));
  Press(u'\r');
  EXPECT_TRUE(Screen().Shows(u"BIOS Information")) << Dump();
  EXPECT_TRUE(Screen().Shows(u"System Date")) << Dump();
  Press(SCAN_ESC);
  EXPECT_TRUE(Screen().Shows(u"Tuning")) << Dump();
  EXPECT_FALSE(Screen().Shows(u"BIOS Information")) << Dump();
}

}  // namespace
