/*
 * Simulates the console keyboard as one queue behind both the simple and the extended input
 * protocol. Tests put keys in with Type, Press or Push, and either protocol takes them out through
 * Read, so a key read through one is gone from the other.
 */
#include "tests/firmware/keyboard.h"

#include "platform/base/protocol.h"
#include "platform/base/status.h"
#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"

namespace sim {

Keyboard& Keys() { return Immortal<Keyboard>(); }

void Keyboard::Install() {
  const auto reset = [](auto*, bool) {
    Keys().queue_.clear();
    return EFI_SUCCESS;
  };
  // Runs when somebody checks or waits on the event, and signals it only if a key is queued.
  const auto signalIfKey = [](EFI_EVENT event, void*) {
    if (!Keys().Empty()) gBS->SignalEvent(event);
  };
  input_.Reset = reset;
  input_.ReadKeyStroke = [](auto*, EFI_INPUT_KEY* key) {
    EFI_KEY_DATA data;
    // Returns before `*key` is written if there is no key.
    RETURN_IF_ERROR(Keys().Read(&data));
    *key = data.Key;
    return EFI_SUCCESS;
  };
  inputEx_.Reset = reset;
  inputEx_.ReadKeyStrokeEx = [](auto*, EFI_KEY_DATA* key) { return Keys().Read(key); };
  // Affects keys pushed from now on; those already queued keep their toggle state.
  inputEx_.SetState = [](auto*, uint8_t* state) {
    Keys().toggleState_ = *state;
    return EFI_SUCCESS;
  };
  inputEx_.RegisterKeyNotify = [](auto*, EFI_KEY_DATA*, EFI_KEY_NOTIFY_FUNCTION, void**) { return EFI_UNSUPPORTED; };
  inputEx_.UnregisterKeyNotify = [](auto*, void*) { return EFI_INVALID_PARAMETER; };
  gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, signalIfKey, nullptr, &input_.WaitForKey);
  gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, signalIfKey, nullptr, &inputEx_.WaitForKeyEx);

  gST->ConIn = &input_;
  InstallProtocol(gST->ConsoleInHandle, &inputEx_);
  InstallProtocol(gST->ConsoleInHandle, &input_);
}

void Keyboard::Type(std::u16string_view text) {
  for (const char16_t character : text) Press(character);
}

void Keyboard::Push(EFI_INPUT_KEY key, uint32_t modifiers) {
  queue_.push_back({key, {EFI_SHIFT_STATE_VALID | modifiers, toggleState_}});
}

EFI_STATUS Keyboard::Read(EFI_KEY_DATA* key) {
  // Even without a key, the caller gets the current toggle state.
  if (queue_.empty()) {
    *key = {{}, {EFI_SHIFT_STATE_VALID, toggleState_}};
    Idle();
    return EFI_NOT_READY;
  }
  *key = queue_.front();
  queue_.pop_front();
  return EFI_SUCCESS;
}

}  // namespace sim
