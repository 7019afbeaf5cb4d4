// The source of actions for a text-mode loop: keys, and a tick every 0.1 s for as long as the reader lives.
#pragma once

#include "platform/base/event.h"
#include "textui/input/text_action.h"

class TextInputReader {
 public:
  TextInputReader();
  TextInputReader(const TextInputReader&) = delete;
  TextInputReader& operator=(const TextInputReader&) = delete;

  // Waits at most 0.05 s, then gives EFI_UNSUPPORTED. An action stays pending until it is cleared.
  EFI_STATUS GetNextAction();
  void ClearAction() { action.Clear(); }

  // Drops the pending action and waits for a key. For loops that have no use for ticks.
  TEXT_ACTION& WaitForKey();

  TEXT_ACTION action;

 private:
  static void InputTickNotify(EFI_EVENT event, void* reader);

  volatile uint32_t ticks_ = 0;
  Event timer_;
};
