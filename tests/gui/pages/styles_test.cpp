// The shared looks of the pages that carry behaviour of their own.
#include "gui/pages/styles.h"

#include <gtest/gtest.h>

namespace {

TEST(OneKeyALine, PutsEachKeyOnALineOfItsOwnWithoutBlankLines) {
  EXPECT_EQ(OneKeyALine(u"[F2] Save   [ESC] Exit"), u"[F2] Save\r\n[ESC] Exit");
  EXPECT_EQ(OneKeyALine(u"[Ctrl+F2] Save as text \r\n[F2] Save   \r\n[Enter] Load   [ESC] Exit"),
            u"[Ctrl+F2] Save as text\r\n[F2] Save\r\n[Enter] Load\r\n[ESC] Exit");
  EXPECT_EQ(OneKeyALine(u""), u"");
}

}  // namespace
