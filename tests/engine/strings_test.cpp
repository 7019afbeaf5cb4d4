// Strings for texts that setup makes again each time that a page is shown.
#include <gtest/gtest.h>

#include "engine/strings/hii_protocols.h"
#include "engine/strings/hii_strings.h"
#include "tests/engine/engine_fixture.h"

namespace {

using StringsTest = EngineTest;

TEST_F(StringsTest, ATextMadeAgainKeepsItsStringUntilThatStringHoldsAnother) {
  PowerOnBoard();
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const uint16_t first = SharedHiiString(DriverHiiHandle, u"Boot Option #1");
  ASSERT_NE(first, kInvalidStringToken);
  EXPECT_EQ(SharedHiiString(DriverHiiHandle, u"Boot Option #1"), first);
  EXPECT_NE(SharedHiiString(DriverHiiHandle, u"Boot Option #2"), first);

  SetHiiStringAllLanguages(DriverHiiHandle, first, u"Something else");
  const uint16_t again = SharedHiiString(DriverHiiHandle, u"Boot Option #1");
  EXPECT_NE(again, first);
  EXPECT_EQ(LoadHiiString(DriverHiiHandle, again), u"Boot Option #1");
  EXPECT_EQ(LoadHiiString(DriverHiiHandle, first), u"Something else");
}

}  // namespace
