#include "update/online/online_update.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

#include "board/entries.h"
#include "board/forms/stores.h"
#include "engine/strings/hii_protocols.h"
#include "generated/strings.h"
#include "generated/test_signing_key.h"
#include "gui/binding/page_display.h"
#include "platform/base/byte_writer.h"
#include "platform/base/protocol.h"
#include "platform/base/text.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_variables.h"
#include "platform/protocols/boot_flow.h"
#include "platform/protocols/flash_driver.h"
#include "platform/settings.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/flash_chip.h"
#include "tests/firmware/images.h"
#include "tests/firmware/keyboard.h"
#include "tests/firmware/network.h"
#include "tests/support/firmware_images.h"
#include "tests/support/gui_fixture.h"
#include "tests/update/flash_setup.h"
#include "update/flash/flash_utility.h"
#include "update/flash/online_entry.h"

namespace {

using testing::HasSubstr;

constexpr size_t kChipSize = size_t{1} << 20;
// The OK buttons of the PPPoE, fixed-address, new-firmware and result panels come in this order.
constexpr size_t kFixedPanelOk = 1;
constexpr size_t kFirmwarePanelOk = 2;
constexpr size_t kResultPanelOk = 3;
constexpr VariableId kNetworkStackVar{u"NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid};

// A ZIP archive of one entry, in stored DEFLATE blocks.
Bytes Zip(std::string_view name, ByteView data) {
  ByteWriter packed;
  ByteView rest = data;
  do {
    const size_t size = std::min<size_t>(rest.size(), 0xFFFF);
    packed.U8(size == rest.size()).U16(static_cast<uint16_t>(size)).U16(static_cast<uint16_t>(~size));
    packed.Bytes(rest.first(size));
    rest = rest.subspan(size);
  } while (!rest.empty());
  ByteWriter zip;
  zip.U32(0x04034B50).U16(20).U16(0).U16(8).U16(0).U16(0);
  zip.U32(static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
  zip.U32(static_cast<uint32_t>(packed.Size())).U32(static_cast<uint32_t>(data.size()));
  zip.U16(static_cast<uint16_t>(name.size())).U16(0).Bytes(ElementBytes(name)).Bytes(packed.View());
  return zip.Take();
}

// The reference board's network: a DHCP server, a DNS server that knows the update server, and the update server.
struct UpdateServer : sim::NetworkPeer {
  std::map<std::string, Bytes> files;
  std::vector<std::string> requests;
  // The DNS servers that the lease names, and the one that answers (any, when unset).
  std::vector<EFI_IPv4_ADDRESS> leaseDns;
  std::optional<EFI_IPv4_ADDRESS> dnsAt;
  std::vector<uint8_t> askedDns;  // the last byte of each query's destination
  std::function<void(const std::string& path)> onRequest;

  std::optional<sim::Lease> OfferLease(ByteView) override {
    return sim::Lease{{{10, 0, 2, 15}}, {{255, 255, 255, 0}}, {{10, 0, 2, 2}}, leaseDns};
  }
  std::vector<Bytes> Datagram(const EFI_IPv4_ADDRESS& to, uint16_t port, ByteView query) override {
    if (port != 53 || query.size() < 17) return {};
    askedDns.push_back(to.Addr[3]);
    if (dnsAt && to.Addr[3] != dnsAt->Addr[3]) return {};
    ByteWriter answer;
    answer.Bytes(query.first(2)).U8(0x81).U8(0x80).BigEndianU16(1).BigEndianU16(1).BigEndianU32(0);
    answer.Bytes(query.subspan(12)).U8(0xC0).U8(12).BigEndianU16(1).BigEndianU16(1).BigEndianU32(60);
    answer.BigEndianU16(4).U8(10).U8(0).U8(2).U8(80);
    return {answer.Take()};
  }
  bool Accept(size_t, const EFI_IPv4_ADDRESS&, uint16_t port) override { return port == 80; }
  StreamReply Stream(size_t, ByteView data) override {
    const std::string request(data.begin(), data.end());
    requests.push_back(request.substr(0, request.find("\r\n")));
    const std::string path = request.substr(4, request.find(' ', 4) - 4);
    if (onRequest) onRequest(path);
    const auto file = files.find(path);
    if (file == files.end()) {
      const std::string_view missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
      return {Bytes(missing.begin(), missing.end())};
    }
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(file->second.size()) + "\r\n\r\n";
    Bytes response(header.begin(), header.end());
    Append(response, file->second);
    return {response};
  }
};

std::string Index(std::string_view version, std::string_view path) {
  return "<version> " + std::string(version) + "\r\n<release-date> 01/02/2027\r\n<path> " + std::string(path) + "\r\n";
}

class OnlineUpdate : public GuiFixture {
 protected:
  OnlineUpdate() {
    StartFlashUtilityParts();
    GetLumoFlashPrompts() = {
        .ask =
            [this](std::u16string_view title, std::u16string_view message) {
              asked_.push_back(Narrow(title) + ": " + Narrow(message));
              keysWaitingWhenAsked_.push_back(!sim::Keys().Empty());
              return true;
            },
        .tell =
            [this](std::u16string_view title, std::u16string_view message) {
              told_.push_back(Narrow(title) + ": " + Narrow(message));
              if (Narrow(message).starts_with("Update successfully")) gBS->Stall(60'000'000);
            },
    };
    // The board offers the online update, with the network stack on as its forms' default.
    EXPECT_EQ(board::VariablesEntry(nullptr, gST), EFI_SUCCESS);
    EXPECT_EQ(board::PrepareStores(), EFI_SUCCESS);
    server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] =
        Text(Index(settings::kFirmwareVersion, "\\a\\b.zip"));
  }

  static Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

  // Activates the button with that text, as a click would: the first, or a later one of several panels.
  void Activate(EFI_STRING_ID token, size_t occurrence = 0) {
    Post([token, occurrence] {
      ItemNode* found = nullptr;
      size_t seen = 0;
      DisplayedPage->ForEach([&](ItemNode& item) {
        if (auto* binding = item.descriptor.As<ItemBinding>(); binding && binding->token == token && !found)
          if (seen++ == occurrence) found = &item;
      });
      ASSERT_NE(found, nullptr);
      found->descriptor.As<ItemBinding>()->handler(found->descriptor);
    });
  }
  // From the flash utility to the panel of the fixed address: the first press marks the type, the second opens it.
  void OpenFixedAddressPanel() {
    Post([] { StartLumoFlash(); });
    Post([] { OpenOnlineUpdate(); });
    Activate(STR_ONLINE_FIXED_IP);
    Activate(STR_ONLINE_FIXED_IP);
  }
  // Whether a text of the page reads so.
  bool Shows(std::u16string_view text) {
    bool shown = false;
    if (!DisplayedPage) return false;
    DisplayedPage->ForEach([&](ItemNode& item) {
      if (auto* binding = item.descriptor.As<ItemBinding>(); binding && binding->text == text) shown = true;
    });
    return shown;
  }
  // The flash utility's online button, under the online update's page.
  static EFI_STRING_ID OnlineButtonToken() {
    EFI_STRING_ID token = 0;
    CurrentPageRoot->ForEach([&](ItemNode& item) {
      if (auto* binding = item.descriptor.As<ItemBinding>();
          binding && (binding->token == STR_FLASH_ONLINE || binding->token == STR_FLASH_OFFLINE))
        token = binding->token;
    });
    return token;
  }
  void ConnectByDhcp() {
    Post([] { StartLumoFlash(); });
    Post([] { OpenOnlineUpdate(); });
    Activate(STR_ONLINE_DHCP);
    Activate(STR_ONLINE_DHCP);
  }

  UpdateServer server_;
  sim::Network& network_ = sim::Network::Attach(server_);
  sim::FlashChip& chip_ = sim::FlashChip::Attach(Bytes(kChipSize, 0x11), kChipSize);
  sim::Disk& stick_ = sim::Disk::Attach(sim::UsbPath());
  std::vector<std::string> asked_;
  std::vector<bool> keysWaitingWhenAsked_;
  std::vector<std::string> told_;
};

TEST_F(OnlineUpdate, TheBoardOffersItWithTheNetworkStackOn) {
  Post([] { StartLumoFlash(); });
  Post([] { EXPECT_TRUE(CheckNetworkStackEnabled()); });
  ASSERT_TRUE(sim::RunUntil([] { return CurrentPageRoot && OnlineButtonToken() != 0; }));
  EXPECT_TRUE(asked_.empty());
}

TEST_F(OnlineUpdate, SwitchesTheNetworkStackOnAndResets) {
  WriteVariable(kNetworkStackVar, kNonVolatileBootOnly, Bytes(8, 0));
  Bytes setup(sizeof(SetupVariable), 0);
  setup[441] = 1;
  WriteVariable(SetupVariable::kId, kNonVolatileBootOnly, setup);
  Post([] { CheckNetworkStackEnabled(); });
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_EQ(ReadVariable(kNetworkStackVar)->at(0), 1);
  EXPECT_EQ(ReadVariable(SetupVariable::kId)->at(447), 6);
  uint32_t attributes = 0;
  EXPECT_EQ(ReadVariable({kEnterLumoUpdateName, kEnterLumoUpdateGuid}, &attributes), Bytes{1});
  EXPECT_EQ(attributes, 3u);
  EXPECT_THAT(asked_.at(0), HasSubstr("enables the network-related items"));
}

TEST_F(OnlineUpdate, SaysWhenTheFirmwareIsUpToDate) {
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u":)"); }));
  EXPECT_EQ(OnlineButtonToken(), STR_FLASH_ONLINE);
  EXPECT_TRUE(Shows(u"BIOS version is already up to date!"));
  EXPECT_EQ(server_.requests.at(0), "GET /pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx HTTP/1.1");
}

TEST_F(OnlineUpdate, AnAnswerThatIsNoIndexSaysTheIndexCouldNotBeRead) {
  const std::string path = "/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx";
  Bytes noise(3000);
  for (size_t at = 0; at < noise.size(); ++at) noise[at] = static_cast<uint8_t>(at * 7919 >> 3);
  const struct {
    const char* name;
    Bytes body;
  } cases[] = {
      {"a login page", Text("<html><body><form action=/login>Room number: <input name=room></form></body></html>")},
      {"random bytes", noise},
      {"a version without its path", Text("<version> 9999\r\n<release-date> 01/02/2027\r\n")},
  };
  for (const auto& row : cases) {
    server_.files[path] = row.body;
    ConnectByDhcp();
    ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"File not found!") || Shows(u":)"); })) << row.name;
    EXPECT_TRUE(Shows(u"File not found!")) << row.name;
    EXPECT_FALSE(Shows(u"BIOS version is already up to date!")) << row.name;
    EXPECT_EQ(OnlineButtonToken(), STR_FLASH_OFFLINE) << row.name;
    Activate(STR_ONLINE_OK, kResultPanelOk);
    Settle();
  }
}

// An Enter pressed while the index is fetched presses no OK of the panel that reports it: not the one that closes the
// result, nor the one that starts the download.
struct TypedAheadCase {
  const char* name;
  std::string index;
  std::u16string shown;
};

class OnlineUpdateTypedAhead : public OnlineUpdate, public testing::WithParamInterface<TypedAheadCase> {};

TEST_P(OnlineUpdateTypedAhead, LeavesThePanelWaiting) {
  const std::string path = "/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx";
  server_.files[path] = Text(GetParam().index);
  server_.files["/pub/x/f.zip"] = Zip("ZQ910X99.CAP", SignedCapsule(test::ImageWithDriver(BoardDriver())));
  server_.onRequest = [path](const std::string& requested) {
    if (requested == path) sim::Keys().Press(u'\r');
  };
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(GetParam().shown); }));
  Settle();
  EXPECT_TRUE(Shows(GetParam().shown));
  EXPECT_EQ(server_.requests.size(), 1u) << server_.requests.back();
  EXPECT_EQ(chip_.contents.front(), 0x11);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, OnlineUpdateTypedAhead,
    testing::Values(TypedAheadCase{"UpToDate", Index(settings::kFirmwareVersion, "\\a\\b.zip"), u":)"},
                    TypedAheadCase{"NotAnIndex", "<html>Room number</html>", u"File not found!"},
                    TypedAheadCase{"Newer", Index("9999", "\\pub\\x\\f.zip"), u"f.zip"}),
    [](const testing::TestParamInfo<TypedAheadCase>& info) { return std::string(info.param.name); });

TEST_F(OnlineUpdate, AsksTheLeasesDnsServersBeforeTheFallback) {
  // The lease names two servers, of which only the second answers; the fallback address stays silent.
  constexpr EFI_IPv4_ADDRESS kSilent = {{10, 0, 2, 52}}, kAnswering = {{10, 0, 2, 53}};
  server_.leaseDns = {kSilent, kAnswering};
  server_.dnsAt = kAnswering;
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u":)"); }, std::chrono::seconds(60)));
  EXPECT_EQ(server_.askedDns, std::vector<uint8_t>({52, 53}));
}

TEST_F(OnlineUpdate, ConnectsOnTheControllerThatTookTheLease) {
  // The first controller has no DHCP, so the lease comes from the second, whose own server must be the one asked,
  // although the first one comes first among the controllers with UDP and TCP.
  EFI_SERVICE_BINDING_PROTOCOL* dhcp = nullptr;
  ASSERT_EQ(gBS->HandleProtocol(network_.Handle(), &EFI_DHCP4_SERVICE_BINDING_GUID, reinterpret_cast<void**>(&dhcp)),
            EFI_SUCCESS);
  ASSERT_EQ(gBS->UninstallProtocolInterface(network_.Handle(), &EFI_DHCP4_SERVICE_BINDING_GUID, dhcp), EFI_SUCCESS);
  UpdateServer other;
  other.files = server_.files;
  sim::Network::Attach(other, {0x52, 0x54, 0x00, 0x12, 0x34, 0x57});
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u":)"); }, std::chrono::seconds(60)));
  EXPECT_EQ(other.requests.size(), 1u);
  EXPECT_TRUE(server_.requests.empty());
  EXPECT_TRUE(server_.askedDns.empty());
  // Given back, for the controller's teardown.
  EFI_HANDLE handle = network_.Handle();
  EXPECT_EQ(gBS->InstallProtocolInterface(&handle, &EFI_DHCP4_SERVICE_BINDING_GUID, EFI_NATIVE_INTERFACE, dhcp),
            EFI_SUCCESS);
}

TEST_F(OnlineUpdate, ADownloadWithoutTheBuildsSignatureIsRefusedInTheWordsOfAStick) {
  if (settings::kUpdatePublicKey.empty()) GTEST_SKIP() << "A build without an update key takes unsigned images.";
  server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] = Text(Index("9999", "\\pub\\x\\f.zip"));
  server_.files["/pub/x/f.zip"] = Zip("ZQ910X99.CAP", test::Capsule(test::ImageWithDriver(BoardDriver())));
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"f.zip"); }));
  Activate(STR_ONLINE_OK, kFirmwarePanelOk);
  ASSERT_TRUE(sim::RunUntil([&] { return !told_.empty(); }));
  EXPECT_EQ(told_.back(), "LumoFlash: Selected file is not a proper BIOS!");
  EXPECT_EQ(chip_.contents.front(), 0x11);
}

TEST_F(OnlineUpdate, DownloadsANewerImageAndFlashesIt) {
  const Bytes image = test::ImageWithDriver(BoardDriver());
  server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] = Text(Index("9999", "\\pub\\x\\f.zip"));
  server_.files["/pub/x/f.zip"] = Zip("ZQ910X99.CAP", SignedCapsule(image));
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"f.zip"); }));
  // The server closes the idle connection while the user reads.
  network_.CloseConnections();
  // An impatient Enter while the archive arrives is no answer to the question that follows.
  server_.onRequest = [](const std::string& path) {
    if (path == "/pub/x/f.zip") sim::Keys().Press(u'\r');
  };
  Activate(STR_ONLINE_OK, kFirmwarePanelOk);
  ASSERT_TRUE(sim::RunUntilStopped());
  EXPECT_EQ(sim::Observed().reset, EfiResetCold);
  EXPECT_EQ(server_.requests.back(), "GET /pub/x/f.zip HTTP/1.1");
  ASSERT_FALSE(asked_.empty());
  EXPECT_THAT(asked_.back(), HasSubstr("Download successfully!"));
  EXPECT_FALSE(keysWaitingWhenAsked_.back());
  EXPECT_TRUE(stick_.Get(u"\\ZQ910X99.CAP"));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), chip_.contents.begin()));
  // The utility's page showed what the download is while it asked.
  EXPECT_TRUE(Shows(u"Model: " + Widen(settings::kBoardModel)));
}

// The stick's image may be the user's way back, so only a download that passed every check takes its place.
class OnlineUpdateCheck : public OnlineUpdate {
 protected:
  void DownloadAndExpect(const Bytes& capsule, std::string_view message) {
    stick_.Put(u"\\ZQ910X99.CAP", good_);
    server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] = Text(Index("9999", "\\pub\\x\\f.zip"));
    server_.files["/pub/x/f.zip"] = Zip("ZQ910X99.CAP", capsule);
    ConnectByDhcp();
    ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"f.zip"); }));
    Activate(STR_ONLINE_OK, kFirmwarePanelOk);
    ASSERT_TRUE(sim::RunUntil([&] { return !told_.empty(); }));
    Settle();
    EXPECT_THAT(told_.back(), HasSubstr(message));
    EXPECT_EQ(stick_.Get(u"\\ZQ910X99.CAP"), good_);
    EXPECT_EQ(chip_.contents.front(), 0x11);
  }

  const Bytes good_ = SignedCapsule(test::ImageWithDriver(BoardDriver()));
};

TEST_F(OnlineUpdateCheck, ATamperedDownloadLeavesTheSticksImage) {
  Bytes tampered = good_;
  tampered.back() ^= 1;
  DownloadAndExpect(tampered, "not a proper BIOS");
}

TEST_F(OnlineUpdateCheck, ADownloadItsDriverRefusesLeavesTheSticksImage) {
  // The signature holds, but the board's driver finds a file whose checksum does not.
  Bytes broken = test::ImageWithDriver(BoardDriver());
  broken[72 + 16] ^= 1;
  DownloadAndExpect(SignedCapsule(broken), "not a proper BIOS");
}

TEST_F(OnlineUpdate, AFailedWriteLeavesTheUtilityAsItWas) {
  server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] = Text(Index("9999", "\\pub\\x\\f.zip"));
  server_.files["/pub/x/f.zip"] = Zip("ZQ910X99.CAP", SignedCapsule(test::ImageWithDriver(BoardDriver())));
  chip_.failWrites = true;
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"f.zip"); }));
  Activate(STR_ONLINE_OK, kFirmwarePanelOk);
  ASSERT_TRUE(sim::RunUntil([&] { return !told_.empty(); }));
  Settle();
  EXPECT_THAT(told_.back(), HasSubstr("BIOS update failed!"));
  EXPECT_FALSE(Shows(u"Processing..."));
  // The running firmware is the one described again.
  EXPECT_FALSE(Shows(u"Model: " + Widen(settings::kBoardModel)));
  EXPECT_FALSE(sim::Observed().reset);
}

TEST_F(OnlineUpdate, OkTakesAnAddressThatIsStillBeingTyped) {
  OpenFixedAddressPanel();
  // The first box has the focus; the user types and goes straight to OK, without Enter.
  Type(u"\b10");
  Activate(STR_ONLINE_OK, kFixedPanelOk);
  Settle();
  const uint8_t* first = nullptr;
  DisplayedPage->ForEach([&](ItemNode& item) {
    if (auto* octet = item.descriptor.As<OctetBinding>(); octet && !first) first = octet->octet;
  });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, 10);
  // No controller here takes a configuration of its own, and OK says so.
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"Connection Failed."); }));
}

TEST_F(OnlineUpdate, AddressesAreTypedWithDotsAndANumberBeyondItsBoxIsItsLimit) {
  OpenFixedAddressPanel();
  Settle();
  std::vector<CElement*> boxes;
  std::vector<uint8_t*> octets;
  DisplayedPage->ForEach([&](ItemNode& item) {
    if (auto* octet = item.descriptor.As<OctetBinding>()) {
      boxes.push_back(item.Element());
      octets.push_back(octet->octet);
    }
  });
  ASSERT_EQ(boxes.size(), 16u);
  const auto focused = [] { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); };
  // Shift+Tab in the first box stays there: before it lie the buttons of the hidden panels.
  Press(u'\t', EFI_LEFT_SHIFT_PRESSED);
  EXPECT_EQ(focused(), boxes[0]);
  // 250 is beyond the first box's 223, and 300 beyond 255.
  Type(u"\b250.300.1.2");
  EXPECT_EQ(focused(), boxes[3]);
  Press(u'\t', EFI_LEFT_SHIFT_PRESSED);
  EXPECT_EQ(focused(), boxes[2]);
  Type(u"\b9");
  Activate(STR_ONLINE_OK, kFixedPanelOk);
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"Connection Failed."); }));
  EXPECT_EQ(*octets[0], 223);
  EXPECT_EQ(*octets[1], 255);
  EXPECT_EQ(*octets[2], 9);
  EXPECT_EQ(*octets[3], 2);
}

TEST_F(OnlineUpdate, EveryMovingKeyGoesOnFromTheLastAddressBoxToTheButtons) {
  OpenFixedAddressPanel();
  Settle();
  std::vector<CElement*> octets;
  std::vector<CElement*> backs;
  DisplayedPage->ForEach([&](ItemNode& item) {
    if (item.descriptor.As<OctetBinding>()) octets.push_back(item.Element());
    if (auto* binding = item.descriptor.As<ItemBinding>(); binding && binding->token == STR_ONLINE_BACK)
      backs.push_back(item.Element());
  });
  ASSERT_EQ(octets.size(), 16u);
  // Other panels have a Back of their own: this one is the boxes' neighbour.
  const auto found = std::ranges::find_if(
      backs, [&](CElement* button) { return button && button->GetParent() == octets.back()->GetParent(); });
  ASSERT_NE(found, backs.end());
  CElement* back = *found;
  const auto focused = [] { return GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused); };
  // Tab through the boxes from the first to the last of the sixteen.
  for (size_t box = 1; box < octets.size(); ++box) Press(u'\t');
  Settle();
  ASSERT_EQ(focused(), octets.back());

  const struct {
    const char* name;
    std::function<void()> press;
  } keys[] = {{"Down", [] { Press(SCAN_DOWN); }}, {"Right", [] { Press(SCAN_RIGHT); }}, {"Tab", [] { Press(u'\t'); }}};
  for (const auto& key : keys) {
    key.press();
    Settle();
    EXPECT_EQ(focused(), back) << key.name;
    // Up goes back to the last box for the next key.
    Press(SCAN_UP);
    Settle();
    ASSERT_EQ(focused(), octets.back()) << key.name;
  }
}

TEST_F(OnlineUpdate, AMissingFileLeavesTheFlashAlone) {
  server_.files["/pub/BRIX/mb/idx/AM4/private/ZENTH-Q910X-J.idx"] = Text(Index("9999", "\\pub\\x\\gone.zip"));
  ConnectByDhcp();
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"gone.zip"); }));
  Activate(STR_ONLINE_OK, kFirmwarePanelOk);
  ASSERT_TRUE(sim::RunUntil([&] { return Shows(u"File not found!"); }));
  EXPECT_EQ(OnlineButtonToken(), STR_FLASH_OFFLINE);
  EXPECT_EQ(chip_.contents.front(), 0x11);
}

}  // namespace
