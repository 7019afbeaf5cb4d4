#include <gmock/gmock.h>

#include "gui/runtime/fonts.h"
#include "gui/runtime/root_control.h"
#include "gui/runtime/text_label.h"
#include "gui/runtime/tooltip.h"
#include "tests/support/gui_fixture.h"

namespace {

constexpr int32_t kLineHeight = 22;

class Text : public GuiFixture {
 protected:
  Text() {
    Place(element_, kArea);
    element_->SetForegroundColor(gfx::kWhite);
  }

  // The box around the pixels of one colour, or of any but black.
  static gfx::Rect Ink(std::optional<gfx::Color> color = {}) {
    Settle();
    gfx::Rect ink;
    for (int32_t y = 0; y < kArea.bottom; ++y) {
      for (int32_t x = 0; x < kArea.right; ++x) {
        const gfx::Color pixel = ScreenPixel(x, y);
        if (color ? pixel == *color : pixel != gfx::kBlack) ink = ink.United({x, y, x + 1, y + 1});
      }
    }
    return ink;
  }
  int32_t Width(std::u16string_view text) const { return MeasureText(text, label_->TextPaint()); }

  static constexpr gfx::Rect kArea{0, 0, 200, 100};
  CTextLabel* label_ = CreateControl<CTextLabel>(Root());
  CElement* element_ = label_->GetElement();
};

TEST_F(Text, LinesBreakBetweenWordsWhereTheyCan) {
  const struct {
    std::u16string_view text;
    std::u16string_view fits;
    size_t length;
  } cases[] = {{u"ab cd", u"ab c", 3},
               {u"ab   cd", u"ab", 5},
               {u"abcdef", u"abc", 3},
               {u"abc", u"", 1},
               {u"a\nb", u"abcd", 2},
               {u"\U0001F600x", u"", 2},
               // A Russian word of one or two letters goes with the next one, unless no other blank can end the line.
               {u"включены. (По умолчанию)", u"включены. (По умол", 10},
               {u"и в доме", u"и в до", 2},
               {u"По длиннослово", u"По длинн", 3}};
  for (const auto& [text, fits, length] : cases) {
    EXPECT_EQ(CountLineChars(text, label_->TextPaint(), Width(fits)), length) << testing::PrintToString(text);
  }
  EXPECT_EQ(CountCharsInWidth(u"ab cd", label_->TextPaint(), Width(u"ab c")), 4u);
}

// Chinese and Japanese lines break between characters, but never start with closing punctuation (guillemets and the
// small forms among it), a small kana, the prolonged sound mark, the wave dash or a sign that follows a number, never
// end with opening punctuation or a currency's sign, keep a katakana word whole, and never start with one character
// followed by closing punctuation.
TEST_F(Text, LinesWithoutBlanksBreakByTheRulesOfTheirScripts) {
  const struct {
    std::u16string_view text;
    std::u16string_view fits;
    size_t length;
  } cases[] = {
      {u"設定はターボです", u"設定はタ", 3},
      {u"設定はターボです", u"設定はターボで", 7},
      {u"請稍候，下載中", u"請稍候", 1},
      {u"設定。次へ", u"設定", 1},
      {u"すぐにちょっと", u"すぐにちょ", 3},
      {u"このファンを", u"このファ", 2},
      {u"設定「詳細」", u"設定「", 2},
      {u"ON（既定）です", u"ON（", 2},
      {u"フルスピード", u"フルスピ", 3},
      {u"ー長い", u"", 1},
      {u"팬 속도 경고", u"팬 속도 경", 5},
      {u"abc)", u"abc", 2},
      {u"設定«詳細»です", u"設定«詳細", 2},
      {u"設定«詳細»", u"設定«", 2},
      {u"設定一〜二", u"設定一", 2},
      {u"温度は五十℃", u"温度は五十", 4},
      {u"価格は￥５０", u"価格は￥", 3},
      {u"請稍候﹐下載中", u"請稍候", 1},
      // The last character of a word, or a particle, is not left alone before its closing punctuation.
      {u"查找更多解答。", u"查找更多解答", 4},
      {u"起動するには、", u"起動するには", 4},
  };
  for (const auto& [text, fits, length] : cases) {
    EXPECT_EQ(CountLineChars(text, label_->TextPaint(), Width(fits)), length) << testing::PrintToString(text);
  }
}

// The text font's curly quotes are full-width, as Chinese and Japanese want them; among alphabetic letters the
// built-in Latin font draws them, both where lines are measured and where they are drawn.
TEST_F(Text, QuotesTakeTheFormOfTheScriptAroundThem) {
  const int32_t em = label_->TextPaint().textSize;
  const struct {
    std::u16string_view text;
    std::u16string_view unquoted;
    int32_t quotes;
    bool fullWidth;
  } cases[] = {
      {u"fan’s", u"fans", 1, false},
      {u"„Manuell“", u"Manuell", 2, false},
      {u"«вентилятор’»", u"«вентилятор»", 1, false},
      {u"的“中”文", u"的中文", 2, true},
      {u"按“F10”键", u"按F10键", 2, true},
      {u"팬 ‘저소음’", u"팬 저소음", 2, true},
  };
  for (const auto& [text, unquoted, quotes, fullWidth] : cases) {
    const int32_t width = Width(text) - Width(unquoted);
    if (fullWidth) {
      EXPECT_GE(width, quotes * em - 2) << testing::PrintToString(text);
    } else {
      EXPECT_LE(width, quotes * em * 3 / 5) << testing::PrintToString(text);
    }
  }
  label_->SetText(u"x“");
  EXPECT_LE(Ink().right, Width(u"x“") + 1);
}

TEST_F(Text, EscapesColourWhatFollowsAndAreNotDrawn) {
  label_->SetFontSize(40);
  label_->SetText(u"I\\x1b[;44;mI\x1b[31mI\x1b[;31;mI");
  EXPECT_EQ(label_->GetTextWidth(), Width(u"IIII"));
  EXPECT_LE(Ink(gfx::kWhite).right, Width(u"I"));
  EXPECT_GT(Ink(0xFFFFFF10).Width(), Width(u"I"));
  EXPECT_GE(Ink(0xFFFF0037).left, Width(u"III"));

  label_->SetText(u"\\x1b[123456789m");
  EXPECT_EQ(label_->GetTextWidth(), Width(u"\\x1b[123456789m"));
}

TEST_F(Text, EachLineIsAlignedAndNoneIsLost) {
  label_->SetText(u"Two lines of words that wrap");
  const gfx::Rect topLeft = Ink();
  EXPECT_GT(topLeft.Height(), kLineHeight);
  label_->SetHorizontalMode(gfx::TextAlign::kCenter);
  label_->SetVerticalMode(VerticalTextAlign::kCenter);
  EXPECT_NEAR(Ink().left, kArea.right - Ink().right, 3);
  EXPECT_EQ(Ink().top, topLeft.top + (100 - 2 * kLineHeight) / 2);
  label_->SetHorizontalMode(gfx::TextAlign::kRight);
  label_->SetVerticalMode(VerticalTextAlign::kBottom);
  EXPECT_NEAR(Ink().right, kArea.right, 2);
  EXPECT_EQ(Ink().Height(), topLeft.Height());
}

TEST_F(Text, TheCaretFollowsTheLines) {
  label_->SetCaretShown(true);
  const gfx::Rect empty = Ink();
  EXPECT_EQ(empty.Width() * empty.Height(), 16);
  label_->SetText(u"  \n");
  label_->SetCaretIndex(2);
  EXPECT_EQ(Ink(), empty.Moved(Width(u"  "), 0));
  label_->SetCaretIndex(3);
  EXPECT_EQ(Ink(), empty.Moved(0, kLineHeight));
}

TEST_F(Text, LabelsAndTheTooltipSizeThemselves) {
  element_->SetAutoSize(true);
  label_->SetPadding(10, 10);
  label_->SetText(u"Hi");
  EXPECT_EQ(element_->GetScreenRect(), (gfx::Rect{0, 0, Width(u"Hi") + 20, kLineHeight + 24}));
  label_->SetText(std::u16string(60, u'\n'));
  EXPECT_EQ(element_->GetHeight(), 50 * kLineHeight + 24);

  CTooltip* tooltip = GetRootControl().GetTooltip();
  tooltip->SetText(u"A help text that is a little too long for one line of the bubble to hold.");
  EXPECT_EQ(tooltip->GetElement()->GetScreenRect(), (gfx::Rect{0, 0, 306, 2 * 16 + 4 + 6}));
}

// As the fan curve's bubble is: at the width of its longer line, so that neither of its lines wraps.
TEST_F(Text, TheTooltipFitsTheLinesOfItsText) {
  CTooltip* tooltip = GetRootControl().GetTooltip();
  for (const std::u16string_view text : {u"Temperature: 100°C\nFan Power Duty: 100%",
                                         u"Température : 100°C\r\n"
                                         u"Puissance du ventilateur : 100%",
                                         u"Температура: 100°C\nМощность вентилятора: 100%"}) {
    tooltip->GetElement()->SetWidth(tooltip->WidthFor(text));
    tooltip->SetText(text);
    EXPECT_EQ(tooltip->GetElement()->GetHeight(), 2 * 16 + 4 + 6) << testing::PrintToString(text);
    tooltip->GetElement()->SetWidth(tooltip->WidthFor(text) - 2);
    tooltip->SetText(text);
    EXPECT_GT(tooltip->GetElement()->GetHeight(), 2 * 16 + 4 + 6) << testing::PrintToString(text);
  }
}

TEST_F(Text, MissingFontsFallBackToTheFirstAndThenToTheBuiltInOne) {
  EXPECT_NE(FindGuiFont(GuiFontFileGuids[1]), FindGuiFont({}));
  volume_.Find(GuiFontFileGuids[1])->sections[0].data.resize(100);
  LoadGuiFonts();
  EXPECT_EQ(FindGuiFont(GuiFontFileGuids[1]), FindGuiFont({}));

  volume_.files.clear();
  LoadGuiFonts();
  label_->SetText(u"Still readable");
  EXPECT_NEAR(Ink().right, Width(u"Still readable"), 2);
  EXPECT_GT(Ink().Width(), 80);
}

}  // namespace
