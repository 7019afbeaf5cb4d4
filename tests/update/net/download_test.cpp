/*
 * Runs whole firmware downloads against a simulated web server and simulated disks: an HTTP
 * request, a zip archive in the reply, the unpacked image, and the copy on the USB stick. The
 * server reads its archive field at each request, so a test swaps the archive between downloads
 * while one HttpClient stays connected. Each result is judged by the returned status, the image
 * handed back and what the stick holds afterwards.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/base/byte_writer.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/network.h"
#include "tests/update/flash_setup.h"
#include "update/net/download.h"

namespace {

TEST(DownloadPath, IsThePathAndNameWithSlashes) {
  EXPECT_EQ(DownloadPathOf({.ROMPath = u"\\pub\\x", .Name = u"f.zip"}), "/pub/x/f.zip");
  // The space is kept here; escaping it is left to BuildHttpGet, which writes it as %20.
  EXPECT_EQ(DownloadPathOf({.ROMPath = u"/fw/a", .Name = u"a b.zip"}), "/fw/a/a b.zip");
  EXPECT_FALSE(DownloadPathOf({.ROMPath = u"/fw", .Name = u""}));
  EXPECT_FALSE(DownloadPathOf({.ROMPath = u"/fw", .Name = u"a\u0001.zip"}));
  EXPECT_FALSE(DownloadPathOf({.ROMPath = std::u16string(200, u'a'), .Name = u"f.zip"}));
}

// A web server with one archive.
struct Server : sim::NetworkPeer {
  Bytes archive;
  bool Accept(size_t, const EFI_IPv4_ADDRESS&, uint16_t port) override { return port == 80; }
  StreamReply Stream(size_t, ByteView request) override {
    // The space after the path makes the match exact: a request for /pub/x/f.zip2 gets the 404
    // too.
    if (std::string(request.begin(), request.end()).find("GET /pub/x/f.zip ") != 0)
      return {CopyOf(ElementBytes(std::string_view("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")))};
    std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) + "\r\n\r\n";
    Bytes response(header.begin(), header.end());
    Append(response, archive);
    return {response};
  }
};

// Makes a zip local file header and one entry, with no central directory behind it. The method is
// 8, deflate, but the data sits in a single stored block, so no compressor is needed. The checksum
// is the caller's, which lets a test pass a wrong one. Data must stay within 65535 bytes, because
// the block has a 16-bit length.
Bytes StoredArchive(std::string_view name, ByteView data, uint32_t crc) {
  ByteWriter zip;
  zip.U32(0x04034B50).U16(20).U16(0).U16(8).U16(0).U16(0).U32(crc);
  // The compressed size is 5 larger for the block header: one byte of flags, the length and its
  // complement. 3000 bytes would give 3005.
  zip.U32(static_cast<uint32_t>(data.size() + 5)).U32(static_cast<uint32_t>(data.size()));
  zip.U16(static_cast<uint16_t>(name.size())).U16(0).Bytes(ElementBytes(name));
  // The 1 marks the last block and, with its other bits zero, a stored one. Inflate refuses the
  // block unless the second length is the complement of the first.
  zip.U8(1).U16(static_cast<uint16_t>(data.size())).U16(static_cast<uint16_t>(~data.size())).Bytes(data);
  return zip.Take();
}

TEST(DownloadFirmware, PutsTheUnpackedImageOnTheStickOnlyWhenItIsWholeAndSigned) {
  const Bytes image = SignedCapsule(Bytes(3000, 0xC5));
  const uint32_t crc = static_cast<uint32_t>(crc32(0, image.data(), static_cast<uInt>(image.size())));
  Server server;
  auto& network = sim::Network::Attach(server);
  auto& stick = sim::Disk::Attach(sim::UsbPath());
  // A second, internal disk gives the code a wrong place to write, and must stay empty.
  auto& internal = sim::Disk::Attach(sim::SataPath());
  HttpClient http;
  ASSERT_EQ(http.Connect(network.Handle(), nullptr, {{10, 0, 2, 15}}, {{255, 255, 255, 0}}, {{10, 0, 2, 80}}),
            EFI_SUCCESS);

  // One flipped checksum bit is enough: the entry is refused before anything reaches the stick,
  // whatever path its name spells.
  server.archive = StoredArchive("..\\EFI\\BOOT\\BOOTX64.EFI", image, crc ^ 1);
  FirmwareDownload broken;
  EXPECT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/f.zip", true, true, broken), EFI_CRC_ERROR);
  EXPECT_TRUE(stick.List().empty());

  server.archive = StoredArchive("ZQ910X22.CAP", image, crc);
  FirmwareDownload download;
  ASSERT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/f.zip", true, true, download), EFI_SUCCESS);
  EXPECT_EQ(download.image, image);
  EXPECT_EQ(stick.Get(u"\\ZQ910X22.CAP"), image);
  EXPECT_TRUE(internal.List().empty());

  // One whose signature does not hold leaves the good one there.
  Bytes tampered = image;
  tampered.back() ^= 1;
  // The checksum is taken over the changed image, so unpacking succeeds and the signature alone
  // can stop the write.
  server.archive = StoredArchive("ZQ910X22.CAP", tampered,
                                 static_cast<uint32_t>(crc32(0, tampered.data(), static_cast<uInt>(tampered.size()))));
  FirmwareDownload bad;
  // Success here means downloaded and unpacked. That the signature failed shows only in the stick
  // keeping the earlier image.
  ASSERT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/f.zip", true, true, bad), EFI_SUCCESS);
  EXPECT_EQ(bad.image, tampered);
  EXPECT_EQ(stick.Get(u"\\ZQ910X22.CAP"), image);

  FirmwareDownload missing;
  EXPECT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/g.zip", true, true, missing), EFI_NOT_FOUND);
}

// The server says how large the archive is, and the archive how large its image: memory short of either is
// EFI_OUT_OF_RESOURCES, with nothing written to the stick.
TEST(DownloadFirmware, WhatMemoryCannotHoldIsRefused) {
  Server server;
  auto& network = sim::Network::Attach(server);
  auto& stick = sim::Disk::Attach(sim::UsbPath());
  HttpClient http;
  ASSERT_EQ(http.Connect(network.Handle(), nullptr, {{10, 0, 2, 15}}, {{255, 255, 255, 0}}, {{10, 0, 2, 80}}),
            EFI_SUCCESS);
  // Set after Connect, so that the limit meets the downloads and not the setup.
  sim::LimitLargestAllocation(200000);

  server.archive = Bytes(300000, 0x5A);
  FirmwareDownload large;
  EXPECT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/f.zip", true, true, large), EFI_OUT_OF_RESOURCES);

  // A small archive whose entry claims more than memory holds.
  server.archive = StoredArchive("ZQ910X22.CAP", Bytes(100, 1), 0);
  // Offset 22 of the local header holds the uncompressed size. The checksum of 0 is never reached,
  // since the claimed size fails first.
  StoreUnsigned(MutableByteView(server.archive).subspan(22, 4), 300000);
  FirmwareDownload claiming;
  EXPECT_EQ(DownloadFirmware(http, "update.brix.test", "/pub/x/f.zip", true, true, claiming), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(stick.List().empty());
}

}  // namespace
