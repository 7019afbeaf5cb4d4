/*
 * Shows progress by advancing one step at the end of each cycle of a repeating animation. The
 * animation's eased value is not used: OnAnimationFinish moves the frame and the angle on and asks
 * for a repaint, and Paint draws whatever CurrentPicture names at that moment.
 */
#include "gui/widgets/displays/busy_spinner.h"

#include "gfx/canvas.h"
#include "gui/runtime/image_store.h"

namespace {

// With ids counting down, the six frames are 1844 to 1839 and the ten are 1854 to 1845, so the two
// ranges do not overlap.
constexpr CBusySpinner::Sequence kSixFrames = {1844, 6};
constexpr CBusySpinner::Sequence kTenFrames = {1854, 10};
// Fifteen cycles make a full turn.
constexpr int32_t kDegreesPerCycle = 24;

}  // namespace

CBusySpinner::CBusySpinner(CElement* parent) : CWidget(parent) {
  cycle_.SetRepeat(true);
  // Needed before the first cycle ends, since the frame count starts at 0 and serves as a divisor.
  SetSequence(kSixFrames);
}

void CBusySpinner::SetSequence(Sequence sequence) {
  sequence_ = sequence;
  // A counter left over from the longer sequence would name pictures that are not part of this one.
  frame_ %= sequence_.frameCount;
  GetElement()->Invalidate();
}

void CBusySpinner::SetCycleLength(uint32_t milliseconds) { cycle_.SetDuration(milliseconds); }

void CBusySpinner::SetMode(SpinnerMode mode) {
  switch (mode) {
    case SpinnerMode::kSixFrames:
      SetCycleLength(33);
      SetSequence(kSixFrames);
      break;
    case SpinnerMode::kTenFrames:
      SetCycleLength(33);
      SetSequence(kTenFrames);
      break;
    case SpinnerMode::kQuick:
    case SpinnerMode::kAlsoQuick: SetCycleLength(33); break;
    case SpinnerMode::kSlow: SetCycleLength(500); break;
    case SpinnerMode::kMedium: SetCycleLength(62); break;
  }
}

void CBusySpinner::SetRunning(bool running) {
  // The count begins again on every call, even if the spinner already runs. Stopping also turns
  // the picture upright but keeps the frame.
  cycleCount_ = 0;
  if (running) {
    if (!cycle_.IsRunning()) cycle_.Start();
    return;
  }
  angle_ = 0;
  cycle_.Stop();
  GetElement()->Invalidate();
}

void CBusySpinner::SetStillPicture(uint16_t id) {
  if (stillPicture_ == id) return;
  stillPicture_ = id;
  GetElement()->Invalidate();
}

void CBusySpinner::SetRotatingPicture(uint16_t id) {
  if (rotatingPicture_ == id) return;
  rotatingPicture_ = id;
  GetElement()->Invalidate();
}

// A rotating picture goes before a still one, and either before the sequence. Frame 2 of the six
// gives 1844 - 2 = 1842.
uint16_t CBusySpinner::CurrentPicture() const {
  if (rotatingPicture_ != 0) return rotatingPicture_;
  if (stillPicture_ != 0) return stillPicture_;
  return static_cast<uint16_t>(sequence_.firstPicture - frame_);
}

void CBusySpinner::OnAnimationFinish(uint32_t animationId) {
  if (animationId != kOwnAnimation) return;
  // Counted before the callback, which therefore gets 1 for the first cycle.
  ++cycleCount_;
  if (cycleCallback_) cycleCallback_(cycleCount_);
  angle_ = (angle_ + kDegreesPerCycle) % 360;
  frame_ = static_cast<uint16_t>((frame_ + 1) % sequence_.frameCount);
  GetElement()->Invalidate();
}

void CBusySpinner::Paint(gfx::Canvas& canvas) {
  CWidgetBase::Paint(canvas);
  const gfx::Bitmap* picture = GetImageStore().LoadById(style_.image.normal.set, CurrentPicture());
  if (!picture) return;
  const CElement* element = GetElement();
  const float width = static_cast<float>(element->GetWidth());
  const float height = static_cast<float>(element->GetHeight());
  // Keeps the rotation from reaching anything drawn later on this canvas.
  canvas.Save();
  if (rotatingPicture_ != 0) canvas.Rotate(static_cast<float>(angle_), {width / 2, height / 2});
  canvas.DrawBitmapRect(*picture, gfx::RectF{0, 0, width, height}, gfx::Paint{.antiAlias = true});
  canvas.Restore();
}
