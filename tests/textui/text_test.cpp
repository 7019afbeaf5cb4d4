// Text in the screen image: colours from escape sequences, wrapping, alignment, and the ends of rows and of the image.

#include <gmock/gmock.h>

#include "tests/firmware/firmware.h"
#include "textui/screen/screen_buffer.h"
#include "textui/screen/text.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

class TextDrawing : public testing::Test {
 protected:
  TextDrawing() {
    sim::PowerOn();
    SetTextLayout({80, 25});
    AllocateScreenBuffers();
  }

  static std::u16string Characters(size_t column, size_t row, size_t count) {
    std::u16string text;
    for (size_t cell = CellIndex(column, row); text.size() < count; ++cell) {
      text.push_back(ActiveScreenBuffer[cell].character);
    }
    return text;
  }
  static uint8_t AttributeAt(size_t column, size_t row) { return ActiveScreenBuffer[CellIndex(column, row)].attribute; }
};

TEST_F(TextDrawing, AnEscapeSequenceColoursWhatFollowsIt) {
  const struct {
    std::u16string_view text;
    uint8_t attribute;  // of the x, drawn over 0x10
  } cases[] = {
      {u"\x1b[;37;mx", 0x17},          {u"\x1b[1;37;44mx", 0x1F},
      {u"\x1b[01;37;44mx", 0x1F},  // eight characters between "[" and "m" are still a sequence
      {u"\x1b[1;37;44m\x1b[mx", 0x10}, {u"\x1b[41mx", 0x40},      // a lone number is the background
      {u"\x1b[0;31;40mx", 0x04},       {u"\x1b[;;42;9mx", 0x20},  // a third ";" ends the numbers
  };
  for (const auto& [text, attribute] : cases) {
    ClearScreenBuffer();
    DrawString(0, 0, text, 0x10);
    EXPECT_EQ(Characters(0, 0, 1), u"x") << testing::PrintToString(std::u16string(text));
    EXPECT_EQ(AttributeAt(0, 0), attribute) << testing::PrintToString(std::u16string(text));
  }

  // Without its "m" close enough, a sequence is only text, also in the last cells of the screen.
  const std::u16string_view unended = u"\x1b[1;37;44;555m";
  DrawString(0, 1, unended, 0x10);
  EXPECT_EQ(Characters(0, 1, unended.size()), unended);
  SetTextLayout(kWideLayout);
  DrawString(kWideLayout.columns - 3, kWideLayout.rows - 1, u"\x1b[1;37;44", kKeepAttribute);
  EXPECT_EQ(ActiveScreenBuffer.back().character, u'1');
}

TEST_F(TextDrawing, AStringGoesOnInTheNextRowAndStopsAtTheLastCell) {
  DrawString(78, 3, u"abc", 0x1F);
  EXPECT_EQ(Characters(78, 3, 3), u"abc");
  EXPECT_EQ(AttributeAt(0, 4), 0x1F);
  EXPECT_EQ(AttributeAt(1, 4), kGrayOnBlack);

  DrawString(0, 5, u"de\x1b[;34;mf", kKeepAttribute);
  EXPECT_EQ(Characters(0, 5, 3), u"def");
  EXPECT_EQ(AttributeAt(1, 5), kGrayOnBlack);
  EXPECT_EQ(AttributeAt(2, 5), EFI_BLUE);

  SetTextLayout(kWideLayout);
  DrawString(kWideLayout.columns - 2, kWideLayout.rows - 1, u"ghijkl", 0x1F);
  EXPECT_EQ(ActiveScreenBuffer.back(), (ScreenCell{u'h', 0x1F}));
  DrawString(0, kWideLayout.rows, u"past the last row", 0x1F);
  DrawString(ActiveScreenBuffer.size(), 0, u"past the last cell", 0x1F);
}

TEST_F(TextDrawing, WrapsAtBlanksAndCarriesTheColourOn) {
  const struct {
    std::u16string_view text;
    size_t width;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"abc def ghi", 8, {u"abc def", u"ghi"}},
      // A blank just after the last character that fits is no place to break.
      {u"abc def ghi", 7, {u"abc", u"def ghi"}},
      {u"abcdefghijkl", 5, {u"abcde", u"fghij", u"kl"}},
      // Where not even one character fits, each line still takes one.
      {u"abc", 0, {u"a", u"b", u"c"}},
      {u"one\r\ntwo\rthree\n\nfour", 80, {u"one", u"two", u"three", u"", u"four"}},
      {u"", 80, {}},
      {u"\x1b[1;37;44mabc def\n\x1b[mghi jkl", 14, {u"\x1b[1;37;44mabc", u"\x1b[1;37;44mdef", u"\x1b[mghi jkl"}},
      // A sequence without its "m" is not remembered.
      {u"\x1b[1;37;44 abc", 11, {u"\x1b[1;37;44", u"abc"}},
  };
  for (const auto& [text, width, lines] : cases) {
    EXPECT_THAT(WrapTextToWidth(text, width), ElementsAreArray(lines))
        << testing::PrintToString(std::u16string(text)) << " to " << width;
  }

  // Far more lines than the screen has rows.
  const std::vector<std::u16string> many = WrapTextToWidth(std::u16string(1000, u'x'), 1);
  EXPECT_EQ(many.size(), 1000u);
}

TEST_F(TextDrawing, WrappedTextSkipsOneEmptyLineAfterEachLineAndStopsAtItsLimit) {
  DrawWrappedText(2, 0, 20, 3, u"one\n\ntwo\n\n\nthree\nfour", kKeepAttribute);
  EXPECT_EQ(Characters(2, 0, 3), u"one");
  EXPECT_EQ(Characters(2, 1, 3), u"two");
  EXPECT_EQ(Characters(2, 2, 3), u"   ");
  EXPECT_EQ(Characters(2, 3, 5), u"     ");
}

TEST_F(TextDrawing, AlignsBetweenTwoColumns) {
  const std::u16string_view ten = u"0123456789";
  DrawAlignedString(0, 80, 0, TextAlignment::kCenter, ten, kKeepAttribute);
  EXPECT_EQ(Characters(35, 0, 10), ten);
  DrawAlignedString(0, 80, 1, TextAlignment::kRight, ten, kKeepAttribute);
  EXPECT_EQ(Characters(70, 1, 10), ten);
  DrawAlignedString(20, 26, 2, TextAlignment::kCenter, ten, kKeepAttribute);
  EXPECT_EQ(Characters(19, 2, 8), u" 012345 ");
  DrawAlignedString(20, 26, 3, TextAlignment::kRight, ten, kKeepAttribute);
  EXPECT_EQ(Characters(20, 3, 10), ten);
}

TEST(EscapeSequences, AreStrippedInBothFormsAndOnlyWhenComplete) {
  EXPECT_EQ(StripEscapeSequences(u"a\x1b[1;37;44mb\\x1b[;44;mc"), u"abc");
  for (const std::u16string_view kept : {u"a\x1b[1;37;44;5555", u"a\\x1b[1;37;44", u"\x1b", u"\x1b[12345678901m"}) {
    EXPECT_EQ(StripEscapeSequences(kept), kept) << testing::PrintToString(std::u16string(kept));
  }

  std::u16string remembered = u"\x1b[m";
  TrackColourEscape(u"x\x1b[1;37;44mx\x1b[;31;my\x1b[1;2", remembered);
  EXPECT_EQ(remembered, u"\x1b[;31;m");
  TrackColourEscape(u"\x1b[1;37;44", remembered);
  EXPECT_EQ(remembered, u"\x1b[;31;m");

  const std::optional escape = ParseColourEscape(u"\x1b[1;;47;33m");
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->length, 11u);
  EXPECT_THAT((std::vector{escape->intensity, escape->foreground, escape->background}),
              ElementsAre(1u, std::nullopt, 47u));
  EXPECT_FALSE(ParseColourEscape(u"\x1b[1;;47;333m"));
}

}  // namespace
