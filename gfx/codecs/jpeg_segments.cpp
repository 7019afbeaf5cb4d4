/*
 * Reduces a JPEG file to a Picture whose spans view the file's own bytes, so the file must outlive
 * it. ReadSegments follows the segment lengths up to the scan while Record sorts the bodies by
 * marker, without looking inside a table. Assemble then reads the frame and the tables, and
 * refuses the file if one of the two quantisation or four Huffman tables is missing. Both entry
 * points share these steps and differ in what they demand between them.
 */
#include "gfx/codecs/jpeg_segments.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace gfx::jpeg {
namespace {

using Bytes = std::span<const uint8_t>;

// Bodies come without marker and length. A later frame or restart interval replaces an earlier
// one, while tables pile up in file order for ReadTables.
struct Segments {
  Bytes frame;
  std::vector<Bytes> quantisation;
  std::vector<Bytes> huffman;
  // Stays empty without such a segment, which ParseJpegSegments tells apart from an interval of 0.
  std::optional<uint16_t> restartInterval;
  Bytes scan;
  bool hasJfif = false;
  bool hasUnknown = false;
};

// Needs two bytes at least: 0x01 0x40 gives 320.
uint16_t BigEndian16(Bytes bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

bool Record(uint8_t marker, Bytes body, Segments& segments) {
  constexpr uint8_t kJfif[] = {'J', 'F', 'I', 'F', 0};
  switch (marker) {
    case kBaselineFrame: segments.frame = body; break;
    case kHuffmanTables: segments.huffman.push_back(body); break;
    case kQuantisationTables: segments.quantisation.push_back(body); break;
    case kRestartInterval:
      if (body.size() < sizeof(uint16_t)) return false;
      segments.restartInterval = BigEndian16(body);
      break;
    case kFirstApplication:
      if (body.size() >= sizeof kJfif && std::ranges::equal(body.first(sizeof kJfif), kJfif)) segments.hasJfif = true;
      break;
    default:
      // A progressive frame, 0xC2, ends up here. Where unknown segments are passed over, such a
      // file still fails in ReadFrame, because its baseline frame has stayed empty.
      if (marker < kFirstApplication && (marker < kFirstRestart || marker > kLastRestart)) segments.hasUnknown = true;
  }
  return true;
}

// Follows the segment lengths up to the scan.
std::optional<Segments> ReadSegments(Bytes file) {
  constexpr size_t kThreeComponentScanHeader = 10;
  if (file.size() < 2 || file[0] != kMarkerPrefix || file[1] != kStartOfImage) return std::nullopt;
  Segments segments;
  // Four bytes hold a marker and a length, so BigEndian16 still finds its two once the marker is
  // cut off.
  while (file.size() >= 4 && file[0] == kMarkerPrefix && file[1] != kEndOfImage) {
    const uint8_t marker = file[1];
    if (marker == kMarkerPrefix) {  // a fill byte
      segments.hasUnknown = true;
      file = file.subspan(1);
      continue;
    }
    file = file.subspan(2);
    if (marker == kStartOfImage) continue;

    const size_t length = BigEndian16(file);
    // The length counts its own two bytes, so it cannot be below 2. A length of 67 leaves a body
    // of 65, one quantisation table.
    if (length < sizeof(uint16_t) || length > file.size()) break;
    const Bytes body = file.first(length).subspan(sizeof(uint16_t));
    file = file.subspan(length);
    if (marker == kStartOfScan) {
      // One byte for the component count, two for each of three components, and three more.
      // Another size means another number of components in the scan.
      if (body.size() != kThreeComponentScanHeader) break;
      segments.scan = file;
      return segments;
    }
    if (!Record(marker, body, segments)) break;
  }
  return std::nullopt;
}

// The tables come one to a segment, or all in a single one. `take` reads a table and returns its size, 0 if it is bad.
bool ReadTables(const std::vector<Bytes>& segments, size_t count, const auto& take) {
  if (segments.size() != 1 && segments.size() != count) return false;
  Bytes rest = segments[0];
  for (size_t i = 0; i < count; ++i) {
    // With a segment to each table, reading starts afresh every time; otherwise `rest` goes on
    // behind the table just taken.
    if (segments.size() == count) rest = segments[i];
    const size_t size = take(rest);
    if (size == 0) return false;
    rest = rest.subspan(size);
  }
  return true;
}

// A table with an id above 1 is stepped over but still counts as one of the two, so its place
// stays empty and Assemble refuses the file.
size_t TakeQuantisers(Bytes table, Picture& picture) {
  if (table.size() <= kBlockSize) return 0;
  if (table[0] <= 1)
    (table[0] == 0 ? picture.luminance : picture.chrominance).quantisers = table.subspan(1, kBlockSize);
  return 1 + kBlockSize;
}

// The id byte is followed by 16 counts, one for each code length, and then by the symbols: 12
// codes take 1 + 16 + 12 = 29 bytes.
size_t BuildHuffmanCodeList(Bytes table, Picture& picture) {
  constexpr size_t kMaxSymbols = 256;
  constexpr uint8_t kChrominanceBit = 0x01, kAcBit = 0x10;
  if (table.size() <= kMaxCodeLength) return 0;
  const Bytes counts = table.subspan(1, kMaxCodeLength);
  const Bytes rest = table.subspan(1 + kMaxCodeLength);
  const size_t symbols = std::accumulate(counts.begin(), counts.end(), size_t{0});
  // Sixteen counts can add up to 4080, so the sum is checked before it sizes a span.
  if (symbols > kMaxSymbols || symbols > rest.size()) return 0;

  const uint8_t id = table[0];
  if ((id & ~(kChrominanceBit | kAcBit)) == 0) {
    ComponentTables& component = id & kChrominanceBit ? picture.chrominance : picture.luminance;
    // Named before it is assigned: GCC 12, optimising, drops the temporaries of a braced list assigned to a
    // conditional expression in one of its branches, and left every DC table empty.
    HuffmanCodeList& codes = id & kAcBit ? component.ac : component.dc;
    codes = {counts, rest.first(symbols)};
  }
  return 1 + kMaxCodeLength + symbols;
}

bool ReadFrame(Bytes body, Picture& picture) {
  struct FrameHeader {
    uint8_t precision;
    uint8_t height[2];
    uint8_t width[2];
    uint8_t componentCount;
    struct {
      uint8_t id;
      uint8_t sampling;
      uint8_t quantisationTable;
    } y, cb, cr;
  };
  constexpr uint8_t kOneByOne = 0x11, kTwoByTwo = 0x22;
  // Every member is made of single bytes, so the struct has no padding and no alignment needs: 15
  // bytes, exactly as in the file. An empty body, from a file without a baseline frame, fails
  // here.
  if (body.size() != sizeof(FrameHeader)) return false;
  const auto& frame = *reinterpret_cast<const FrameHeader*>(body.data());
  picture.width = BigEndian16(frame.width);
  picture.height = BigEndian16(frame.height);
  picture.subsampled = frame.y.sampling == kTwoByTwo;
  return (picture.subsampled || frame.y.sampling == kOneByOne) && frame.cb.sampling == kOneByOne &&
         frame.cr.sampling == kOneByOne;
}

std::optional<Picture> Assemble(const Segments& segments) {
  Picture picture{.restartInterval = segments.restartInterval.value_or(0), .scan = segments.scan};
  if (!ReadFrame(segments.frame, picture) ||
      !ReadTables(segments.quantisation, 2, [&](Bytes table) { return TakeQuantisers(table, picture); }) ||
      !ReadTables(segments.huffman, 4, [&](Bytes table) { return BuildHuffmanCodeList(table, picture); })) {
    return std::nullopt;
  }
  // The right number of tables is not yet the right set: two quantisation tables with id 0
  // overwrite each other and leave chrominance empty.
  for (const ComponentTables& tables : {picture.luminance, picture.chrominance}) {
    if (tables.quantisers.empty() || tables.dc.symbols.empty() || tables.ac.symbols.empty()) return std::nullopt;
  }
  return picture;
}

}  // namespace

std::optional<Picture> ParseJpegSegmentsForLogo(Bytes file) {
  const auto segments = ReadSegments(file);
  if (!segments || segments->hasUnknown) return std::nullopt;
  return Assemble(*segments);
}

std::optional<Picture> ParseJpegSegments(Bytes file) {
  constexpr uint8_t kEnd[] = {kMarkerPrefix, kEndOfImage};
  const auto segments = ReadSegments(file);
  // Tests for the presence of the segment, so even an interval of 0 is refused.
  if (!segments || !segments->hasJfif || segments->restartInterval) return std::nullopt;
  // Coded data follows a 0xFF byte with a stuffed 0 or a restart marker, so this pair does not
  // occur inside it.
  if (std::ranges::search(segments->scan, kEnd).empty()) return std::nullopt;
  return Assemble(*segments);
}

}  // namespace gfx::jpeg
