// A text-mode setup application, as the engine sees it. The driver shows setup graphically and creates none itself.
#pragma once

#include <cstdint>

class TextSetup {
 public:
  virtual uint16_t ShownPage() const = 0;
  virtual void RequestRedraw() = 0;
  // The value being edited has just been replaced.
  virtual void AbandonEdit() = 0;
  // At browser teardown: goes away, or only forgets its exit request when an outer run of setup still needs it.
  virtual void Release() = 0;

 protected:
  ~TextSetup() = default;
};

// The application puts itself here for as long as it exists.
inline TextSetup* RunningTextSetup = nullptr;
