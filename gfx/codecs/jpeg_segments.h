// The segments of a baseline JPEG file, checked and reduced to what decoding its one scan needs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace gfx::jpeg {

inline constexpr size_t kBlockSide = 8;
inline constexpr size_t kBlockSize = kBlockSide * kBlockSide;
inline constexpr size_t kMaxCodeLength = 16;

enum Marker : uint8_t {
  kStuffedByte = 0x00,
  kBaselineFrame = 0xC0,
  kHuffmanTables = 0xC4,
  kFirstRestart = 0xD0,
  kLastRestart = 0xD7,
  kStartOfImage = 0xD8,
  kEndOfImage = 0xD9,
  kStartOfScan = 0xDA,
  kQuantisationTables = 0xDB,
  kRestartInterval = 0xDD,
  kFirstApplication = 0xE0,
  kMarkerPrefix = 0xFF,
};

// Canonical: the codes of each length count upwards, and carry on doubled at the next length.
struct HuffmanCodeList {
  std::span<const uint8_t> countByLength;
  std::span<const uint8_t> symbols;
};

struct ComponentTables {
  std::span<const uint8_t> quantisers;  // in zigzag order
  HuffmanCodeList dc;
  HuffmanCodeList ac;
};

// The spans point into the file.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  bool subsampled = false;  // 4:2:0, else 4:4:4
  uint16_t restartInterval = 0;
  ComponentTables luminance;
  ComponentTables chrominance;
  std::span<const uint8_t> scan;
};

std::optional<Picture> ParseJpegSegmentsForLogo(std::span<const uint8_t> file);
std::optional<Picture> ParseJpegSegments(std::span<const uint8_t> file);

}  // namespace gfx::jpeg
