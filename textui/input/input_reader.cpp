#include "textui/input/input_reader.h"

#include "textui/input/keys.h"

TextInputReader::TextInputReader() { timer_.StartTimer(TimerPeriodic, Milliseconds(100), InputTickNotify, this); }

void TextInputReader::InputTickNotify(EFI_EVENT event, void* reader) {
  auto& self = *static_cast<TextInputReader*>(reader);
  self.ticks_ = self.ticks_ + 1;
}

EFI_STATUS TextInputReader::GetNextAction() {
  if (action.kind != TEXT_ACTION_NONE) return EFI_SUCCESS;
  if (ticks_ != 0) {
    action = {.kind = TEXT_ACTION_TICK, .ticks = ticks_};
    ticks_ = 0;
    return EFI_SUCCESS;
  }
  TextKeyRecord key;
  if (EFI_ERROR(ReadKeyWithTimeout(key))) return EFI_UNSUPPORTED;
  action = {.kind = TEXT_ACTION_KEY, .key = key};
  return EFI_SUCCESS;
}

TEXT_ACTION& TextInputReader::WaitForKey() {
  do {
    ClearAction();
    GetNextAction();
  } while (!action.IsKey());
  return action;
}
