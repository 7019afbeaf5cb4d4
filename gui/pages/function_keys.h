// The function keys of setup, and the handlers of those that belong to no page of their own.
#pragma once

#include <span>

#include "platform/protocols/post_manager.h"

struct HotKeyEntry {
  PostHotKey key;
  void (*handler)();
  bool textModeFlag = false;  // for the text-mode interface's hot-key list
};

std::span<const HotKeyEntry> HotKeyTable();

void SaveAndExitKey();
void LoadPreviousValuesKey();
void LoadOptimizedDefaultsKey();
void GeneralHelpKey();
void ExitKey();
