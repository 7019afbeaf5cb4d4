#include "gui/runtime/frame_timing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "gfx/canvas.h"
#include "gui/runtime/clock.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/theme.h"
#include "platform/base/debug.h"
#include "platform/base/heap_usage.h"
#include "platform/base/variable.h"
#include "platform/hardware/hardware.h"

namespace {

constexpr VariableId kBenchSwitch{u"BrixBench", "0691A711-0A8F-4F03-8032-DE0333DD790F"_guid};
constexpr int32_t kBareFrameRuns = 20;
constexpr int32_t kQuickBareFrameRuns = 5;

struct FrameTiming {
  bool on = false;
  std::optional<uint64_t> inputCounter;
  std::optional<uint64_t> setupKeyCounter;
  std::optional<uint64_t> stepCounter;
};

FrameTiming Timing;

uint64_t MicrosecondsSince(uint64_t counter) { return GetTimeNs(ReadTimeStampCounter() - counter) / 1000; }

}  // namespace

void StartFrameTiming() {
  uint32_t attributes = 0;
  // Set with runtime access, it could have come from an operating system.
  Timing = {.on = ReadVariableAs<uint8_t>(kBenchSwitch, &attributes) == 1 && attributes == kNonVolatileBootOnly};
  if (Timing.on) DriverHeapUsage.RestartPeak();
}

void TimeInputToFrame(uint64_t counter) {
  if (Timing.on && !Timing.inputCounter) Timing.inputCounter = counter;
}

void TimeSetupKeyToFrame(uint64_t counter) {
  if (Timing.on && counter) Timing.setupKeyCounter = counter;
}

void TimeAnimationStep(bool stepping) {
  if (Timing.on) Timing.stepCounter = stepping ? std::optional(ReadTimeStampCounter()) : std::nullopt;
}

void OnFrameShown() {
  if (!Timing.on) return;
  if (const auto counter = std::exchange(Timing.stepCounter, std::nullopt)) {
    DebugPrint("bench: animation frame: %d us\n", MicrosecondsSince(*counter));
  }
  const auto input = std::exchange(Timing.inputCounter, std::nullopt);
  const auto setupKey = std::exchange(Timing.setupKeyCounter, std::nullopt);
  if (input) DebugPrint("bench: input to frame: %d us\n", MicrosecondsSince(*input));
  if (setupKey) DebugPrint("bench: setup key to frame: %d us\n", MicrosecondsSince(*setupKey));
  if (!input && !setupKey) return;
  DebugPrint("bench: heap: %d bytes, peak %d bytes\n", DriverHeapUsage.bytesInUse, DriverHeapUsage.peakBytes);
  // The unit, timed beside each figure, since the machine's other work comes and goes.
  DebugPrint("bench: bare frame: %d us\n", TimeBareFrame(setupKey ? kBareFrameRuns : kQuickBareFrameRuns) / 1000);
  GetCompositor().GetScreenElement()->AddDirtyRegion();
}

uint64_t TimeBareFrame(int32_t runs) {
  const gfx::Bitmap& screen = GetCompositor().GetFrameBuffer();
  std::optional<gfx::Bitmap> frame = gfx::Bitmap::Create(screen.Width(), screen.Height(), gfx::kBlack);
  const std::optional<gfx::Bitmap> veil = gfx::Bitmap::Create(screen.Width(), screen.Height(), theme::kScrim);
  if (!frame || !veil) return 0;
  uint64_t quickest = UINT64_MAX;
  for (int32_t run = 0; run < runs; ++run) {
    const uint64_t start = ReadTimeStampCounter();
    gfx::Canvas(*frame).DrawBitmap(*veil, {});
    GetScreenOutput().BlitRects(std::array{frame->Bounds()}, *frame);
    quickest = std::min(quickest, ReadTimeStampCounter() - start);
  }
  return GetTimeNs(quickest);
}
