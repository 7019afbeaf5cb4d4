/*
 * Runs PPPoE discovery from the client's side with no network beneath it: Start gives the first
 * frame, Tick plays the resend timer, and Feed hands over a concentrator's answer. The order of
 * calls matters, since the Host-Uniq starts at 1 and goes up by one with each frame sent, and an
 * offer is taken when it carries the latest value. The numbers passed to Offer are therefore
 * counted from the calls before them. The last test gives broken bytes to the two parsers
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/base/byte_writer.h"
#include "update/net/pppoe_discovery.h"

namespace {

constexpr MacAddress kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr MacAddress kServer = {0x52, 0x54, 0x00, 0xAA, 0xBB, 0xCC};
constexpr MacAddress kStranger = {0x52, 0x54, 0x00, 0xDE, 0xAD, 0x00};

void Tag(ByteWriter& tags, PppoeTagType type, ByteView value) {
  tags.BigEndianU16(static_cast<uint16_t>(type)).BigEndianU16(static_cast<uint16_t>(value.size())).Bytes(value);
}

// What a concentrator answers with: the host-uniq value of our last frame, and the given service name.
Bytes Offer(PppoeCode code, uint32_t hostUniq, std::string_view service = "BIOS", const MacAddress& from = kServer,
            uint16_t session = 0) {
  ByteWriter tags;
  Tag(tags, PppoeTagType::ServiceName, ElementBytes(service));
  // Name and cookie belong to an offer alone; a PADS made here carries just the service name and
  // the Host-Uniq.
  if (code == PppoeCode::Pado) Tag(tags, PppoeTagType::AcName, ElementBytes(std::string_view("peer")));
  if (code == PppoeCode::Pado) Tag(tags, PppoeTagType::AcCookie, ElementBytes(std::string_view("cookie")));
  Tag(tags, PppoeTagType::HostUniq, BytesOf(hostUniq));
  return BuildPppoeFrame(kClient, from, kEtherTypePppoeDiscovery, code, session, tags.View());
}

// An empty result means either that the frame did not parse or that the discovery has nothing to
// send, so tests that expect one also look at the state or at Failed().
std::optional<Bytes> Feed(PppoeDiscovery& discovery, const Bytes& frame) {
  const auto parsed = ParsePppoeFrame(frame);
  if (!parsed) return std::nullopt;
  return discovery.Receive(*parsed);
}

TEST(PppoeDiscovery, AsksForOurServiceThenForAnyAndGivesUpAfterFiveResendsOfEach) {
  PppoeDiscovery discovery(kClient, "BIOS");
  const Bytes padi = discovery.Start();
  // Compared from byte 12, past the two addresses. The length 0x10 is two tags of 4 + 4 bytes: the
  // service name and Host-Uniq 1, which lies low byte first, unlike the big-endian header fields.
  const Bytes expected = {0x88, 0x63, 0x11, 0x09, 0x00, 0x00, 0x00, 0x10, 0x01, 0x01, 0x00, 0x04,
                          0x42, 0x49, 0x4F, 0x53, 0x01, 0x03, 0x00, 0x04, 0x01, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(padi.begin() + 12, padi.end()), expected);
  EXPECT_EQ(Bytes(padi.begin(), padi.begin() + 6), Bytes(6, 0xFF));
  for (unsigned i = 0; i < PppoeDiscovery::kMaxResends; ++i) EXPECT_TRUE(discovery.Tick());
  // No concentrator offered that service: the next PADI asks for any.
  const auto any = discovery.Tick();
  ASSERT_TRUE(any);
  // An empty service name stays as a tag of length zero, so the payload is 4 + 8 = 0x0C bytes.
  // Host-Uniq is 7: one from Start, five resends, and this frame.
  const Bytes anyService = {0x88, 0x63, 0x11, 0x09, 0x00, 0x00, 0x00, 0x0C, 0x01, 0x01,
                            0x00, 0x00, 0x01, 0x03, 0x00, 0x04, 0x07, 0x00, 0x00, 0x00};
  EXPECT_EQ(Bytes(any->begin() + 12, any->end()), anyService);
  for (unsigned i = 0; i < PppoeDiscovery::kMaxResends; ++i) EXPECT_TRUE(discovery.Tick());
  // Twelve frames are out by now and the last one still has its wait: failure comes with the tick
  // that finds no resend left, not with the last resend.
  EXPECT_FALSE(discovery.Failed());
  EXPECT_FALSE(discovery.Tick());
  EXPECT_TRUE(discovery.Failed());
}

TEST(PppoeDiscovery, AfterAskingForAnyServiceTakesTheOfferedOneAndAsksForIt) {
  // A concentrator that names no service, and one that names its own, as many of them do when asked for any.
  for (const std::string_view offered : {"", "ISP1"}) {
    PppoeDiscovery discovery(kClient, "BIOS");
    discovery.Start();
    // One tick more than the resends, hence the <=: the sixth moves on to any service. That PADI
    // carries 7, and the PADR that answers the offer carries 8.
    for (unsigned i = 0; i <= PppoeDiscovery::kMaxResends; ++i) discovery.Tick();
    ASSERT_TRUE(discovery.ServiceName().empty());
    const auto padr = Feed(discovery, Offer(PppoeCode::Pado, 7, offered));
    ASSERT_TRUE(padr) << offered;
    // The request names the service offered, if only as empty: a concentrator refuses one without the tag.
    const auto tags = ParsePppoeTags(ParsePppoeFrame(*padr)->payload);
    ASSERT_EQ(tags->size(), 3u);
    EXPECT_EQ((*tags)[0].type, static_cast<uint16_t>(PppoeTagType::ServiceName));
    EXPECT_TRUE(std::ranges::equal((*tags)[0].value, ElementBytes(offered))) << offered;
    EXPECT_EQ(discovery.ServiceName(), offered);
    EXPECT_FALSE(Feed(discovery, Offer(PppoeCode::Pads, 8, offered, kServer, 0x0042)));
    EXPECT_EQ(discovery.GetState(), PppoeDiscovery::State::Session) << offered;
    EXPECT_FALSE(discovery.Failed());
  }
}

TEST(PppoeDiscovery, OpensASessionWithTheConcentratorThatOffered) {
  PppoeDiscovery discovery(kClient, "BIOS");
  discovery.Start();
  const auto padr = Feed(discovery, Offer(PppoeCode::Pado, 1));
  ASSERT_TRUE(padr);
  const auto parsed = ParsePppoeFrame(*padr);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->destination, kServer);
  EXPECT_EQ(parsed->code, static_cast<uint8_t>(PppoeCode::Padr));
  const auto tags = ParsePppoeTags(parsed->payload);
  ASSERT_EQ(tags->size(), 3u);
  // A concentrator that sends a cookie expects it back in the PADR.
  EXPECT_EQ((*tags)[2].type, static_cast<uint16_t>(PppoeTagType::AcCookie));

  // Another concentrator's late offer, and a PADS from a stranger, change nothing.
  EXPECT_FALSE(Feed(discovery, Offer(PppoeCode::Pado, 2, "BIOS", kStranger)));
  // Host-Uniq 2 is the PADR's, so the sender's address is the one thing wrong with this PADS; the
  // same frame from kServer opens the session just below.
  EXPECT_FALSE(Feed(discovery, Offer(PppoeCode::Pads, 2, "BIOS", kStranger, 0x1234)));
  EXPECT_EQ(discovery.GetState(), PppoeDiscovery::State::PadrSent);
  EXPECT_FALSE(Feed(discovery, Offer(PppoeCode::Pads, 2, "BIOS", kServer, 0x1234)));
  EXPECT_EQ(discovery.GetState(), PppoeDiscovery::State::Session);
  EXPECT_EQ(discovery.SessionId(), 0x1234);

  // Session frames: only ours, from the server.
  const Bytes ours = discovery.BuildSessionFrame(0xC021, Bytes{1, 2, 0, 4});
  Bytes mine = ours;
  // Swapping the two six-byte addresses turns our outgoing frame into one the server would send
  // us. Unswapped, it names us as the source and is refused below.
  std::swap_ranges(mine.begin(), mine.begin() + 6, mine.begin() + 6);
  EXPECT_TRUE(discovery.IsOurSessionFrame(*ParsePppoeFrame(mine)));
  Bytes wrongSession = mine;
  // The session id lies at bytes 16 and 17, high byte first: 0x1234 becomes 0x1235.
  wrongSession[17] ^= 1;
  EXPECT_FALSE(discovery.IsOurSessionFrame(*ParsePppoeFrame(wrongSession)));
  EXPECT_FALSE(discovery.IsOurSessionFrame(*ParsePppoeFrame(ours)));

  // A PADT from a stranger is ignored; the server's ends the session.
  const auto padt = [](const MacAddress& from) {
    return BuildPppoeFrame(kClient, from, kEtherTypePppoeDiscovery, PppoeCode::Padt, 0x1234, {});
  };
  // Both PADTs name session 0x1234, so the source address decides.
  Feed(discovery, padt(kStranger));
  EXPECT_FALSE(discovery.Failed());
  Feed(discovery, padt(kServer));
  EXPECT_TRUE(discovery.Failed());
  EXPECT_EQ(discovery.GetState(), PppoeDiscovery::State::EndedByServer);
}

TEST(PppoeDiscovery, RefusedOffersDoNotRestartTheResends) {
  PppoeDiscovery discovery(kClient, "BIOS");
  discovery.Start();
  // Twelve rounds match the twelve frames that may be sent. In rounds 1 to 6 the Host-Uniq is
  // current and the service is wrong. From round 7 any service would do, so the offer carries the
  // number before the current one: 6 when 7 was just sent. If a refused offer reset the count, the
  // twelfth tick would not end in failure.
  for (uint32_t uniq = 1; uniq <= 2 * (PppoeDiscovery::kMaxResends + 1); ++uniq) {
    // Another service while ours is asked for, then a stale Host-Uniq.
    EXPECT_FALSE(
        Feed(discovery, Offer(PppoeCode::Pado, uniq <= PppoeDiscovery::kMaxResends + 1 ? uniq : uniq - 1, "OTHER")));
    discovery.Tick();
  }
  EXPECT_TRUE(discovery.Failed());
}

TEST(PppoeDiscovery, AServiceOtherThanOursIsClosedAgain) {
  PppoeDiscovery discovery(kClient, "BIOS");
  discovery.Start();
  ASSERT_TRUE(Feed(discovery, Offer(PppoeCode::Pado, 1)));
  // Sender and Host-Uniq fit, so the server has opened session 7 and would keep it; the answer is
  // therefore a PADT rather than silence.
  const auto padt = Feed(discovery, Offer(PppoeCode::Pads, 2, "OTHER", kServer, 7));
  ASSERT_TRUE(padt);
  EXPECT_EQ(ParsePppoeFrame(*padt)->code, static_cast<uint8_t>(PppoeCode::Padt));
  EXPECT_TRUE(discovery.Failed());
}

TEST(PppoeFrame, MalformedFramesAreRefused) {
  const Bytes good = Offer(PppoeCode::Pado, 1);
  // The header states the payload length, so a frame cut anywhere, even by its last byte, falls
  // short of it.
  for (size_t size = 0; size < good.size(); ++size) EXPECT_FALSE(ParsePppoeFrame(ByteView(good).first(size))) << size;
  Bytes badVersion = good;
  // Version and type share this byte, 0x11 in a valid frame.
  badVersion[14] = 0x21;
  EXPECT_FALSE(ParsePppoeFrame(badVersion));
  Bytes padded = good;
  // Ethernet pads short frames, so bytes past the stated length are left out of the payload and
  // are no error.
  padded.resize(good.size() + 10);
  EXPECT_EQ(ParsePppoeFrame(padded)->payload.size(), good.size() - kPppoeHeaderSize);
  const Bytes badTag = {0x01, 0x01, 0x00, 0x09, 'B'};
  EXPECT_FALSE(ParsePppoeTags(badTag));
  // Type 0 ends the list: the stray 0x77 after it is not read, though it is too short to be a tag.
  const Bytes endTag = {0x00, 0x00, 0x00, 0x00, 0x77};
  EXPECT_EQ(ParsePppoeTags(endTag)->size(), 0u);
}

}  // namespace
