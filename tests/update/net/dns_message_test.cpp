/*
 * Builds a DNS query for one fixed name and a hand-made answer to it, then checks the encoder byte
 * for byte and gives the answer parser whole, altered and shortened copies. Answer() copies its
 * question section out of Query(), so the two agree until a test changes one. The parser takes the
 * query as well, because it judges an answer against the question that was asked.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_writer.h"
#include "update/net/dns_message.h"

namespace {

Bytes Query() { return BuildDnsQuery("update.brix.test", 0xBEEF).value(); }

// An answer to Query(): a CNAME record, then an A record, both with compressed names.
Bytes Answer(uint8_t flags1 = 0x81, uint8_t flags2 = 0x80) {
  const Bytes query = Query();
  ByteWriter answer;
  answer.BigEndianU16(0xBEEF).U8(flags1).U8(flags2).BigEndianU16(1).BigEndianU16(2).BigEndianU16(0).BigEndianU16(0);
  answer.Bytes(ByteView(query).subspan(12));
  // The owner name 0xC0 0x0C points back to offset 12, the name in the question. The 4 data bytes
  // are the length 3 and "www".
  answer.U8(0xC0).U8(12).BigEndianU16(5).BigEndianU16(1).BigEndianU32(60).BigEndianU16(4).U8(3).Bytes(
      ElementBytes(std::string_view("www")));
  answer.U8(1).U8('x').U8(0).BigEndianU16(1).BigEndianU16(1).BigEndianU32(60).BigEndianU16(4);
  answer.U8(10).U8(0).U8(2).U8(2);
  return answer.Take();
}

TEST(DnsQuery, IsAStandardQueryForOneName) {
  const Bytes expected = {0xBE, 0xEF, 0x01, 0x00, 0,   1,   0,   0, 0,   0,   0,   0,   6, 'u', 'p', 'd', 'a',
                          't',  'e',  4,    'b',  'r', 'i', 'x', 4, 't', 'e', 's', 't', 0, 0,   1,   0,   1};
  EXPECT_EQ(Query(), expected);
  // 17 is the 12-byte header, the zero that ends the name and 4 bytes of type and class; 10 is a
  // length byte and the 9 letters.
  EXPECT_EQ(BuildDnsQuery("localhost", 1)->size(), 17u + 10);
  for (const std::string_view bad : {"", "a..b", "trailing.", ".lead", "a.bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.c"})
    EXPECT_FALSE(BuildDnsQuery(bad, 1)) << bad;
  std::string longName;
  for (int i = 0; i < 10; ++i) longName += "abcdefghijk.";
  longName += "z";
  EXPECT_FALSE(BuildDnsQuery(longName, 1));
}

TEST(DnsAnswer, GivesTheFirstAddressOfAResponseToOurQuery) {
  const auto address = CheckDnsResponse(Query(), Answer());
  ASSERT_TRUE(address);
  EXPECT_EQ(address->Addr[0], 10);
  EXPECT_EQ(address->Addr[3], 2);
}

TEST(DnsAnswer, RefusesWhatIsNotTheResponse) {
  Bytes otherId = Answer(), otherName = Answer(), onlyCname = Answer(), query = Query();
  otherId[1] ^= 1;
  // Offset 14 is the "p" of "update", past the 12-byte header, the length byte and the "u".
  otherName[14] = 'X';
  onlyCname[7] = 1;  // Only the CNAME counts.
  // The last four are an answer without the response bit, one without the recursion-available bit,
  // the query itself and an empty datagram.
  const Bytes cases[] = {otherId, otherName, onlyCname, Answer(0x01, 0x80), Answer(0x81, 0x00), query, {}};
  for (const Bytes& answer : cases) EXPECT_FALSE(CheckDnsResponse(Query(), answer));
}

TEST(DnsAnswer, NeverReadsPastTheDatagram) {
  const Bytes answer = Answer();
  // The address is the last 4 bytes of the answer, so each shorter cut lacks at least one byte of
  // it.
  for (size_t size = 0; size < answer.size(); ++size) {
    const Bytes cut(answer.begin(), answer.begin() + static_cast<ptrdiff_t>(size));
    EXPECT_FALSE(CheckDnsResponse(Query(), cut)) << size;
  }
  // A record count far beyond the records.
  Bytes inflated = answer;
  // The count becomes 65535, but the search ends at the A record, the second one.
  inflated[6] = 0xFF;
  inflated[7] = 0xFF;
  EXPECT_TRUE(CheckDnsResponse(Query(), inflated));
}

}  // namespace
