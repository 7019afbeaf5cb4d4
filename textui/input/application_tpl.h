// Leaves the caller's task priority behind, for work that waits for the user or starts another image.
#pragma once

#include "platform/base/event.h"

// Returns the priority that was in force.
inline EFI_TPL DropToApplicationTpl() {
  const EFI_TPL previous = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  return previous;
}

class ScopedApplicationTpl {
 public:
  ScopedApplicationTpl() = default;
  ScopedApplicationTpl(const ScopedApplicationTpl&) = delete;
  ScopedApplicationTpl& operator=(const ScopedApplicationTpl&) = delete;
  ~ScopedApplicationTpl() {
    if (previous_ > TPL_APPLICATION) gBS->RaiseTPL(previous_);
  }

 private:
  EFI_TPL previous_ = DropToApplicationTpl();
};
