// What the text screen writes to the console: only what changed, and everything again after a clear.

#include <gmock/gmock.h>

#include "tests/firmware/firmware.h"
#include "tests/firmware/text_screen.h"
#include "textui/screen/console.h"
#include "textui/screen/screen_buffer.h"
#include "textui/screen/text.h"

namespace {

// Uses the screen buffers and the console alone, with no application. The wide layout is set
// before the buffers are allocated for it.
class ScreenWrites : public testing::Test {
 protected:
  ScreenWrites() {
    sim::PowerOn();
    sim::Console().Install({{100, 31}});
    SetTextLayout(kWideLayout);
    AllocateScreenBuffers();
  }

  // Goes through the whole path of a change: the text goes into the buffer, the row is marked
  // dirty, and the flush brings the console up to date.
  static void DrawRow(size_t row, std::u16string_view text) {
    DrawString(0, row, text, kWhiteOnBlue);
    AddDirtyRow(row);
    FlushScreenBuffer();
  }
};

TEST_F(ScreenWrites, OneChangedCellIsOneWriteOfOneCharacter) {
  DrawRow(5, std::u16string(100, u'-'));
  // Forgets the writes of the first drawing, so the list below holds only what the second flush
  // sent.
  sim::Console().output.clear();
  std::u16string changed(100, u'-');
  changed[40] = u'X';
  DrawRow(5, changed);
  EXPECT_THAT(sim::Console().output, testing::ElementsAre(u"X"));
  EXPECT_EQ(sim::Console().At(40, 5).character, u'X');
  EXPECT_EQ(sim::Console().At(40, 5).attribute, kWhiteOnBlue);
}

TEST_F(ScreenWrites, WhatIsDrawnAgainAfterAClearIsWrittenAgain) {
  DrawRow(12, u"A modal box");
  ClearScreen();
  FlushScreenBuffer();
  EXPECT_FALSE(sim::Console().Shows(u"A modal box"));
  // Same text, same row: if the clear left the old record of the console's contents in place, the
  // flush would find no difference and write nothing.
  DrawRow(12, u"A modal box");
  EXPECT_TRUE(sim::Console().Shows(u"A modal box")) << sim::Console().Dump();
}

TEST_F(ScreenWrites, AConsoleSmallerThanTheLayoutDecidesIt) {
  // The constructor chose the wide layout, so 80 by 25 can only come from this console.
  sim::Console().Install({{80, 25}});
  FitTextLayoutToConsole();
  EXPECT_EQ(ScreenColumns, 80u);
  EXPECT_EQ(ScreenRows, 25u);
  // A larger one leaves it alone.
  sim::Console().Install({{100, 31}});
  FitTextLayoutToConsole();
  EXPECT_EQ(ScreenColumns, 80u);
}

}  // namespace
