// Configuration strings as drivers answer them.
#include <gmock/gmock.h>

#include "engine/vars/config_strings.h"
#include "platform/base/text.h"

namespace {

using testing::ElementsAre;

constexpr std::u16string_view kHeader = u"GUID=00&NAME=0044&PATH=7fff0400&";

std::vector<uint8_t> Decode(std::u16string_view blocks, uint16_t size, uint32_t flags = 0) {
  const SetupVariableRecord record{.name = u"Data", .flags = flags, .size = size};
  return DecodeConfigResponse(record, std::u16string(kHeader) + std::u16string(blocks));
}

TEST(ConfigStringsTest, EveryBlockOfCurrentValuesLandsAtItsOffset) {
  EXPECT_THAT(Decode(u"OFFSET=0&WIDTH=2&VALUE=3412&OFFSET=5&WIDTH=1&VALUE=aa", 6),
              ElementsAre(0x12, 0x34, 0, 0, 0, 0xAA));
  // Defaults follow under a header of their own and are not current values.
  EXPECT_THAT(
      Decode(u"OFFSET=1&WIDTH=1&VALUE=07&GUID=00&NAME=0044&PATH=7fff0400&ALTCFG=0000&OFFSET=0&WIDTH=1&VALUE=09", 2),
      ElementsAre(0, 7));
  // What lies beyond the record is cut off; the result always has the record's size.
  EXPECT_THAT(Decode(u"OFFSET=1&WIDTH=4&VALUE=44332211&OFFSET=9&WIDTH=1&VALUE=01", 3), ElementsAre(0, 0x11, 0x22));
}

TEST(ConfigStringsTest, AMalformedAnswerGivesNothing) {
  for (std::u16string_view blocks :
       {u"OFFSET=0&WIDTH=2", u"OFFSET=0&VALUE=12", u"OFFSET=x&WIDTH=1&VALUE=1", u"OFFSET=0&WIDTH=1&VALUE=1g", u""}) {
    EXPECT_TRUE(Decode(blocks, 4).empty()) << Narrow(blocks);
  }
  const SetupVariableRecord record{.size = 4};
  EXPECT_TRUE(DecodeConfigResponse(record, u"OFFSET=0&WIDTH=1&VALUE=01").empty());
}

TEST(ConfigStringsTest, NameValueStoresHoldNumbersAndTexts) {
  EXPECT_THAT(Decode(u"Other=5&Data=0102", 2, VARIABLE_FLAG_NAME_VALUE), ElementsAre(0x02, 0x01));
  EXPECT_THAT(Decode(u"Data=004100420043", 10, VARIABLE_FLAG_NAME_VALUE),
              ElementsAre('A', 0, 'B', 0, 'C', 0, 0, 0, 0, 0));
  EXPECT_TRUE(Decode(u"Other=5", 2, VARIABLE_FLAG_NAME_VALUE).empty());
}

TEST(ConfigStringsTest, ADriversOwnNameForAStoreIsFoundByGuidAndPath) {
  constexpr std::u16string_view header = u"GUID=0a&NAME=0044&PATH=7fff0400";
  // "Cfg", with its defaults, beside a store of another GUID and one of another device.
  constexpr std::u16string_view answer =
      u"GUID=0b&NAME=0058&PATH=7fff0400&OFFSET=0&WIDTH=1&VALUE=01&"
      u"GUID=0a&NAME=004300660067&PATH=7fff0400&OFFSET=0&WIDTH=0000000000000001&VALUE=02&"
      u"GUID=0a&NAME=004300660067&PATH=7fff0400&ALTCFG=0000&OFFSET=0&WIDTH=1&VALUE=00&"
      u"GUID=0a&NAME=0059&PATH=01041400&OFFSET=0&WIDTH=1&VALUE=03";
  EXPECT_EQ(FindDriverStoreName(answer, header), u"Cfg");
  // Two candidates, or none, are no answer.
  EXPECT_EQ(FindDriverStoreName(std::u16string(answer) + u"&GUID=0a&NAME=0045&PATH=7fff0400", header), std::nullopt);
  EXPECT_EQ(FindDriverStoreName(u"GUID=0b&NAME=0044&PATH=7fff0400&OFFSET=0&WIDTH=1&VALUE=01", header), std::nullopt);
  EXPECT_EQ(FindDriverStoreName(u"GUID=0a&NAME=zz&PATH=7fff0400", header), std::nullopt);
  EXPECT_EQ(FindDriverStoreName(answer, u"OFFSET=0"), std::nullopt);
}

}  // namespace
