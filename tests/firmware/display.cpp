/*
 * Keeps a frame buffer in memory behind the Graphics Output protocol and can save it as a PNG.
 * Install stores the modes, selects one and installs the protocol, whose callbacks capture nothing
 * and go to the adapter that Display returns, so that is the one to install. SetMode sizes and
 * clears the pixels, Blt copies between them and a caller's buffer and notes what it drew, and
 * SavePng encodes the current pixels.
 */
#include "tests/firmware/display.h"

#include <bit>
#include <fstream>

#include <zlib.h>

#include "platform/base/byte_writer.h"
#include "platform/base/pool.h"
#include "platform/base/protocol.h"
#include "tests/firmware/firmware.h"

namespace sim {
namespace {

// A zlib stream of stored blocks: the libraries are built for reading only.
Bytes StoreInZlibStream(ByteView data) {
  ByteWriter stream;
  stream.BigEndianU16(0x7801);
  for (ByteView rest = data; !rest.empty();) {
    // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
    const auto size = static_cast<uint16_t>(std::min<size_t>(rest.size(), UINT16_MAX));
    // The first byte is 1 only on the last block, which ends the stream. The length is followed by
    // its complement, as the format demands.
    stream.U8(size == rest.size()).U16(size).U16(static_cast<uint16_t>(~size)).Bytes(rest.first(size));
    rest = rest.subspan(size);
  }
  // The checksum covers the plain data, not the block headers.
  return stream.BigEndianU32(static_cast<uint32_t>(adler32(1, data.data(), static_cast<uint32_t>(data.size())))).Take();
}

void WritePngChunk(ByteWriter& file, std::string_view type, ByteView data) {
  // The CRC covers type and data, but the length counts the data alone: IEND has length 0 and a
  // CRC over 4 bytes.
  const Bytes body = ByteWriter().Bytes(ElementBytes(type)).Bytes(data).Take();
  file.BigEndianU32(static_cast<uint32_t>(data.size())).Bytes(body);
  file.BigEndianU32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uint32_t>(body.size()))));
}

}  // namespace

GraphicsAdapter& Display() { return Immortal<GraphicsAdapter>(); }

void GraphicsAdapter::Install(std::vector<Size> modes, uint32_t initialMode) {
  modes_ = std::move(modes);
  mode_.MaxMode = static_cast<uint32_t>(modes_.size());
  // Points at the member that SetMode overwrites, so callers see a new mode without this pointer
  // changing.
  mode_.Info = &info_;
  mode_.SizeOfInfo = sizeof info_;
  // Clamps to the last mode: with three modes, 5 becomes 2. The list must not be empty, or MaxMode
  // - 1 would wrap.
  SetMode(std::min(initialMode, mode_.MaxMode - 1));
  protocol_.QueryMode = [](auto* self, uint32_t mode, size_t* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
    if (mode >= self->Mode->MaxMode) return EFI_INVALID_PARAMETER;
    *size = sizeof **info;
    *info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(PoolCopy(BytesOf(Display().Describe(mode))));
    return EFI_SUCCESS;
  };
  protocol_.SetMode = [](auto*, uint32_t mode) { return Display().SetMode(mode); };
  protocol_.Blt = [](auto*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                     size_t fromX, size_t fromY, size_t toX, size_t toY, size_t width, size_t height,
                     size_t bytesPerRow) {
    return Display().Blt(buffer, operation, {fromX, fromY, width, height}, {toX, toY, width, height}, bytesPerRow);
  };
  protocol_.Mode = &mode_;
  handle_ = gST->ConsoleOutHandle;
  InstallProtocol(handle_, &protocol_);
}

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION GraphicsAdapter::Describe(uint32_t mode) const {
  const auto [width, height] = modes_[mode];
  // The last value, the pixels per scan line, equals the width, so rows lie without gaps; Blt and
  // SavePng index the pixels on that basis. The mode is not checked here but by the callers.
  return {0, width, height, PixelBlueGreenRedReserved8BitPerColor, {}, width};
}

EFI_STATUS GraphicsAdapter::SetMode(uint32_t mode) {
  if (mode >= modes_.size()) return EFI_UNSUPPORTED;
  mode_.Mode = mode;
  // Must come before the resize, as Width() and Height() read it.
  info_ = Describe(mode);
  pixels_.assign(size_t{Width()} * Height(), 0);
  // Taken anew each time, because the assignment above may have moved the pixels; an address from
  // an earlier mode is then stale.
  mode_.FrameBufferBase = reinterpret_cast<uintptr_t>(pixels_.data());
  mode_.FrameBufferSize = ElementBytes(pixels_).size();
  return EFI_SUCCESS;
}

EFI_STATUS GraphicsAdapter::Blt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                                Area from, Area to, size_t bytesPerRow) {
  RequireTplAtMost(TPL_NOTIFY, "Blt");
  const auto onScreen = [&](const Area& area) {
    return RangeFits(area.x, area.width, Width()) && RangeFits(area.y, area.height, Height());
  };
  const bool readsScreen = operation == EfiBltVideoToBltBuffer || operation == EfiBltVideoToVideo;
  const bool writesScreen = operation != EfiBltVideoToBltBuffer;
  // Only areas on the screen can be checked, as the size of the caller's buffer is not known.
  if (to.width == 0 || to.height == 0 || (readsScreen && !onScreen(from)) || (writesScreen && !onScreen(to)))
    return EFI_INVALID_PARAMETER;

  const size_t rowSize = to.width * sizeof *buffer;
  // Counted in pixels: 3200 bytes per row are 800. Zero means that the buffer's rows are exactly
  // as wide as the area.
  const size_t stride = bytesPerRow ? bytesPerRow / sizeof *buffer : to.width;
  const auto screenRow = [&](const Area& area, size_t row) { return &pixels_[(area.y + row) * Width() + area.x]; };
  const auto bufferRow = [&](const Area& area, size_t row) { return buffer + (area.y + row) * stride + area.x; };
  for (size_t i = 0; i < to.height; ++i) {
    // A move down the screen starts at the bottom, so that it does not read what it wrote.
    const size_t row = to.y > from.y ? to.height - 1 - i : i;
    switch (operation) {
      // A fill uses only the first pixel of the buffer.
      case EfiBltVideoFill: std::fill_n(screenRow(to, row), to.width, std::bit_cast<uint32_t>(*buffer)); break;
      case EfiBltVideoToBltBuffer: std::memcpy(bufferRow(to, row), screenRow(from, row), rowSize); break;
      case EfiBltBufferToVideo: std::memcpy(screenRow(to, row), bufferRow(from, row), rowSize); break;
      // On the same row, source and target may overlap sideways, which memcpy does not allow.
      case EfiBltVideoToVideo: std::memmove(screenRow(to, row), screenRow(from, row), rowSize); break;
    }
  }
  if (writesScreen) drawn.push_back(to);
  return EFI_SUCCESS;
}

void GraphicsAdapter::SavePng(const std::string& path) const {
  constexpr uint8_t kBitsPerSample = 8;
  constexpr uint8_t kTrueColor = 2;
  // Each row is a filter byte and three bytes per pixel: 800 by 600 needs (800 * 3 + 1) * 600 =
  // 1440600 bytes.
  Bytes rows((size_t{Width()} * 3 + 1) * Height());
  uint8_t* out = rows.data();
  for (const uint32_t* pixel = pixels_.data(); out != rows.data() + rows.size();) {
    *out++ = 0;  // No filter.
    for (const uint32_t* end = pixel + Width(); pixel != end; ++pixel) {
      // Writes red, green, blue and drops the top byte: 0x00112233 becomes 11 22 33.
      for (int shift = 16; shift >= 0; shift -= 8) *out++ = static_cast<uint8_t>(*pixel >> shift);
    }
  }
  ByteWriter file;
  // The string_view leaves out the literal's terminating zero, which is not part of the signature.
  file.Bytes(ElementBytes(std::string_view("\x89PNG\r\n\x1A\n")));
  WritePngChunk(file, "IHDR",
                ByteWriter()
                    .BigEndianU32(Width())
                    .BigEndianU32(Height())
                    .U8(kBitsPerSample)
                    .U8(kTrueColor)
                    .U8(0)
                    .U8(0)
                    .U8(0)
                    .View());
  WritePngChunk(file, "IDAT", StoreInZlibStream(rows));
  WritePngChunk(file, "IEND", {});
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.View().data()), static_cast<std::streamsize>(file.Size()));
}

}  // namespace sim
