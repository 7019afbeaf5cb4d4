/*
 * Checks the parser of dotted addresses: it skips leading blanks, stops at a blank after the
 * fourth number, and refuses missing, extra, signed or too large parts.
 */
#include "update/net/ipv4_address.h"

#include <gtest/gtest.h>

namespace {

TEST(TextToIPv4, TakesOnlyWholeDottedQuads) {
  const auto address = TextToIPv4(u"  10.0.0.1");
  ASSERT_TRUE(address);
  EXPECT_EQ(address->Addr[0], 10);
  EXPECT_EQ(address->Addr[3], 1);
  EXPECT_TRUE(TextToIPv4(u"10.0.0.1 and more"));
  EXPECT_TRUE(TextToIPv4(u"255.255.255.255"));
  // A leading zero does not mean octal, which would give 8.
  EXPECT_EQ(TextToIPv4(u"010.0.0.1")->Addr[0], 10);
  for (const std::u16string_view bad :
       {u"", u"10.0.0", u"10.0.0.256", u"10.0.0.1.5", u"10..0.1", u"1x.0.0.1", u"10.0.0.-1"})
    EXPECT_FALSE(TextToIPv4(bad)) << std::string(bad.begin(), bad.end());
}

}  // namespace
