// The graphics adapter: Graphics Output over a frame buffer that a test can look at.
#pragma once

#include <string>
#include <vector>

#include "platform/uefi/graphics.h"

namespace sim {

class GraphicsAdapter {
 public:
  struct Size {
    uint32_t width;
    uint32_t height;
  };
  struct Area {
    size_t x;
    size_t y;
    size_t width;
    size_t height;

    friend bool operator==(const Area&, const Area&) = default;
  };

  // Installs Graphics Output on the console's handle if there is one, else on a new one.
  void Install(std::vector<Size> modes = {{640, 480}, {800, 600}, {1024, 768}}, uint32_t initialMode = 1);

  EFI_HANDLE Handle() const { return handle_; }
  uint32_t Width() const { return info_.HorizontalResolution; }
  uint32_t Height() const { return info_.VerticalResolution; }
  // 0xRRGGBB.
  uint32_t Pixel(size_t x, size_t y) const { return pixels_.at(y * Width() + x) & 0xFFFFFF; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  void SavePng(const std::string& path) const;

  // Every area that was drawn to, until the test clears the list.
  std::vector<Area> drawn;

 private:
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION Describe(uint32_t mode) const;
  EFI_STATUS SetMode(uint32_t mode);
  EFI_STATUS Blt(EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, Area from, Area to,
                 size_t bytesPerRow);

  EFI_HANDLE handle_ = nullptr;
  std::vector<Size> modes_;
  std::vector<uint32_t> pixels_;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info_{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode_{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL protocol_{};
};

GraphicsAdapter& Display();

}  // namespace sim
