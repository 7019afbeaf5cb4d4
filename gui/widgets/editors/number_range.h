// The arithmetic of a numeric question's range, for signed and unsigned values of any width. Nothing here can wrap.
#pragma once

#include <cstdint>

#include "gui/widgets/value.h"

class NumberRange {
 public:
  NumberRange(const NumericRangeContent& content, WIDGET_VALUE_KIND kind)
      : minimum_(ReadNumber(content.minimum, kind)),
        maximum_(ReadNumber(content.maximum, kind)),
        step_(content.step),
        isSigned_(IsSignedKind(kind)) {}

  bool Contains(uint64_t number) const { return !Less(number, minimum_) && !Less(maximum_, number); }
  bool AllowsNegatives() const { return Less(minimum_, 0); }
  // The nearest number of the range.
  uint64_t Clamp(uint64_t number) const {
    if (Less(number, minimum_)) return minimum_;
    return Less(maximum_, number) ? maximum_ : number;
  }

  // Down to the nearest minimum + k * step. The number must lie in the range.
  uint64_t SnapToStep(uint64_t number) const { return step_ == 0 ? number : number - (number - minimum_) % step_; }

  // A step that would pass the bound is not taken.
  uint64_t StepUp(uint64_t number) const {
    return Less(number, maximum_) && maximum_ - number >= step_ ? number + step_ : number;
  }
  uint64_t StepDown(uint64_t number) const {
    return Less(minimum_, number) && number - minimum_ >= step_ ? number - step_ : number;
  }

 private:
  bool Less(uint64_t a, uint64_t b) const {
    return isSigned_ ? static_cast<int64_t>(a) < static_cast<int64_t>(b) : a < b;
  }

  uint64_t minimum_;
  uint64_t maximum_;
  uint64_t step_;
  bool isSigned_;
};
