// The board's variables as they are being edited. What is written through these pointers is stored by the next save.
#pragma once

#include "platform/base/bytes.h"
#include "platform/base/variable.h"
#include "platform/protocols/board_variables.h"

// Empty when the variable is not cached. Valid until a form set is added or the cache is reloaded.
MutableByteView FindCachedBytes(const VariableId& variable);

// Null when the variable is not cached or is shorter than its layout.
template <typename Layout>
Layout* FindCached() {
  static_assert(alignof(Layout) == 1);
  const MutableByteView bytes = FindCachedBytes(Layout::kId);
  return bytes.size() < sizeof(Layout) ? nullptr : reinterpret_cast<Layout*>(bytes.data());
}

bool IsPageAnimationEnabled();
