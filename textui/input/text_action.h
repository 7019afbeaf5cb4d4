// The input that every text-mode object handles.
#pragma once

#include "engine/hooks/input.h"

enum TEXT_ACTION_KIND : uint16_t { TEXT_ACTION_NONE, TEXT_ACTION_KEY, TEXT_ACTION_TICK, TEXT_ACTION_POINTER };

struct TEXT_ACTION {
  TEXT_ACTION_KIND kind = TEXT_ACTION_NONE;
  TextKeyRecord key;
  uint32_t ticks = 0;  // of 0.1 s
  TextPointerRecord pointer;

  bool IsKey() const { return kind == TEXT_ACTION_KEY; }
  bool IsTick() const { return kind == TEXT_ACTION_TICK; }
  bool IsPointer() const { return kind == TEXT_ACTION_POINTER; }

  // What the mapping hooks make of a key or a click.
  BROWSER_ACTION Code() const;

  // Keeps whoever sees the action next from acting on it too.
  void Clear() { *this = {}; }
};
