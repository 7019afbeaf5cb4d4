// Strings for texts that setup makes again each time that a page is shown.
#include <gtest/gtest.h>

#include "engine/strings/hii_protocols.h"
#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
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

// A text given by language is read in each language, and the same texts find the same string again.
TEST_F(StringsTest, ATextGivenByLanguageIsMadeOnceAndReadInEachLanguage) {
  PowerOnBoard();
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  LanguageTexts texts = LoadHiiStringForLanguagesOf(DriverHiiHandle, DriverHiiHandle, STR_DISABLED);
  ASSERT_GT(texts.size(), 1u);
  for (LanguageText& text : texts) text.text += u" #1";
  const uint16_t token = SharedHiiString(DriverHiiHandle, texts);
  ASSERT_NE(token, kInvalidStringToken);
  for (const LanguageText& text : texts) {
    EXPECT_EQ(LoadHiiString(DriverHiiHandle, token, text.language), text.text) << text.language;
    EXPECT_EQ(text.text, LoadHiiString(DriverHiiHandle, STR_DISABLED, text.language) + u" #1");
  }
  EXPECT_EQ(SharedHiiString(DriverHiiHandle, texts), token);
  texts.back().text = u"Other";
  EXPECT_NE(SharedHiiString(DriverHiiHandle, texts), token);
}

}  // namespace
