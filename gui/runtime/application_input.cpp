// The application's polling of the keyboard and the pointer, and its listeners for both.
#include <algorithm>
#include <utility>

#include "engine/hooks/hooks.h"
#include "gui/runtime/application.h"
#include "gui/runtime/compositor.h"
#include "gui/runtime/frame_timing.h"
#include "gui/runtime/input_dispatcher.h"
#include "platform/base/protocol.h"
#include "platform/hardware/hardware.h"

namespace {

template <typename Listener, size_t kSlots>
int32_t TakeSlot(std::array<Listener*, kSlots>& slots, Listener* listener) {
  auto slot = std::ranges::find(slots, listener);
  if (slot == slots.end()) slot = std::ranges::find(slots, nullptr);
  if (slot == slots.end()) return CApplication::kNoSlot;
  *slot = listener;
  return static_cast<int32_t>(slot - slots.begin());
}

bool IsSameKey(const TextKeyRecord& a, const TextKeyRecord& b) {
  return a.scanCode == b.scanCode && a.unicodeChar == b.unicodeChar && a.shiftState == b.shiftState;
}

// Nothing tells a doubled letter from a repeat, and "ss" in a password is two keys: typed characters are never dropped.
bool IsTypedCharacter(const TextKeyRecord& key) { return key.scanCode == SCAN_NULL && key.unicodeChar >= u' '; }

}  // namespace

void CApplication::AttachInput(const CPointerDevice& pointer) {
  vendorKeys_ = HandleProtocol<VendorKeyProtocol>(gST->ConsoleInHandle);
  standardKeys_ = vendorKeys_ ? nullptr : HandleProtocol<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle);
  pointerDevice_ = pointer;
  primaryHeld_ = secondaryHeld_ = false;
  exit_ = false;
}

void CApplication::DetachInput() {
  if (pointerDevice_) pointerDevice_->Shutdown();
  pointerDevice_.reset();
  vendorKeys_ = nullptr;
  standardKeys_ = nullptr;
  lastKey_ = {};
  pendingKey_.reset();
  repeatsToDrop_.reset();
}

// ---- Keyboard

bool CApplication::ReadVendorKey(TextKeyRecord& key) {
  return !EFI_ERROR(vendorKeys_->ReadKey(vendorKeys_, &key)) && !key.IsModifierOnly();
}

bool CApplication::PollKeyboard() {
  if (vendorKeys_) {
    TextKeyRecord key;
    if (pendingKey_) {
      key = *std::exchange(pendingKey_, std::nullopt);
    } else if (!ReadVendorKey(key)) {
      return false;
    }
    lastKey_ = key;
    repeatsToDrop_ = key;
  } else {
    EFI_KEY_DATA key;
    if (!standardKeys_ || EFI_ERROR(standardKeys_->ReadKeyStrokeEx(standardKeys_, &key))) return false;
    lastKey_ = {key.Key.ScanCode, key.Key.UnicodeChar, key.KeyState.KeyShiftState, key.KeyState.KeyToggleState};
  }
  TimeInputToFrame(ReadTimeStampCounter());
  DispatchKey();
  return true;
}

// A held key repeats faster than a slow pass answers it. Its repeats that piled up meanwhile are dropped, so that the
// screen stops when it is let go; the first other key waits for the next pass, and those behind it stay queued. This
// runs at the end of a pass and never when the loop is about to end: a key read here can no longer be given back, and
// the one behind "Save & Exit" belongs to whatever reads the keyboard after setup.
void CApplication::DropPiledUpRepeats() {
  const std::optional<TextKeyRecord> key = std::exchange(repeatsToDrop_, std::nullopt);
  if (!key || !vendorKeys_ || pendingKey_) return;
  TextKeyRecord next;
  while (ReadVendorKey(next)) {
    if (!IsSameKey(next, *key) || IsTypedCharacter(*key)) {
      pendingKey_ = next;
      return;
    }
  }
}

void CApplication::DropTypedAhead() {
  // Bounded, in case a device reports for ever.
  constexpr int kMostReports = 4096;
  pendingKey_.reset();
  repeatsToDrop_.reset();
  for (int read = 0; read < kMostReports; ++read) {
    TextKeyRecord key;
    EFI_KEY_DATA data;
    const bool dropped = vendorKeys_
                             ? !EFI_ERROR(vendorKeys_->ReadKey(vendorKeys_, &key))
                             : standardKeys_ && !EFI_ERROR(standardKeys_->ReadKeyStrokeEx(standardKeys_, &data));
    if (!dropped) break;
  }
  if (!pointerDevice_) return;
  std::optional<PointerReport> last;
  // A report that repeats the one before it changes nothing, but more may wait behind it, such as a click where the
  // pointer already is: only an idle device has nothing left. A button held down keeps it busy until the bound.
  for (int read = 0; read < kMostReports; ++read) {
    if (const std::optional<PointerReport> report = pointerDevice_->GetState()) {
      last = report;
    } else if (!pointerDevice_->IsBusy()) {
      break;
    }
  }
  if (!last) return;
  // The pointer stays where it went, and a button still held counts as held, so letting go of it clicks nothing.
  GetInputDispatcher().ReleaseWithoutClick();
  pointerPosition_ = last->position;
  if (CElement* cursor = GetCompositor().GetPointerCursorElement()) cursor->SetPosition(pointerPosition_);
  primaryHeld_ = last->state == PointerState::kPrimary;
  secondaryHeld_ = last->state == PointerState::kSecondary;
}

void CApplication::DispatchKey() {
  const TextKeyRecord key = lastKey_;
  const BROWSER_ACTION action = HookMapKeyToAction(key);
  ForEachKeyListener([action](CKeyListener& listener) { listener.HandleKey(action); });
}

int32_t CApplication::AddKeyListener(CKeyListener* listener) { return TakeSlot(keyListeners_, listener); }

void CApplication::ForEachKeyListener(const std::function<void(CKeyListener&)>& action) {
  for (CKeyListener* listener : keyListeners_) {
    if (listener) action(*listener);
  }
}

void CApplication::AddFocusable(CElement* element, bool enabled) {
  ForEachKeyListener([=](CKeyListener& listener) { listener.AddFocusable(element, enabled); });
}

void CApplication::ClearFocusables() { ForEachKeyListener(&CKeyListener::Clear); }

void CApplication::FocusFirst() { ForEachKeyListener(&CKeyListener::FocusFirst); }

void CApplication::GetFocusOrFirst() { ForEachKeyListener(&CKeyListener::GetFocusOrFirst); }

void CApplication::SetFocus(CElement* element) {
  ForEachKeyListener([=](CKeyListener& listener) { listener.SetFocus(element); });
}

void CApplication::ReleaseFocus(CElement* element) {
  ForEachKeyListener([=](CKeyListener& listener) { listener.ReleaseFocus(element); });
}

CElement* CApplication::FindFocusNeighbour(FocusNeighbour kind) {
  CElement* answer = nullptr;
  ForEachKeyListener([&](CKeyListener& listener) {
    if (CElement* found = listener.FindNeighbour(kind)) answer = found;
  });
  return answer;
}

void CApplication::ReorderFocus(CKeyListener::Elements elements) {
  ForEachKeyListener([&](CKeyListener& listener) { listener.Reorder(elements); });
}

void CApplication::InsertFocusAfter(CElement* anchor, CKeyListener::Elements elements) {
  ForEachKeyListener([&](CKeyListener& listener) { listener.InsertAfter(anchor, elements); });
}

void CApplication::RemoveFocusAfter(CElement* anchor, CKeyListener::Elements elements) {
  ForEachKeyListener([&](CKeyListener& listener) { listener.RemoveAfter(anchor, elements); });
}

// ---- Pointer

bool CApplication::PollPointer() {
  const auto report = pointerDevice_ ? pointerDevice_->GetState() : std::nullopt;
  if (!report) return false;

  if (report->state == PointerState::kWheelUp || report->state == PointerState::kWheelDown) {
    lastKey_.scanCode = report->state == PointerState::kWheelUp ? SCAN_UP : SCAN_DOWN;
    lastKey_.unicodeChar = CHAR_NULL;
    DispatchKey();
    return true;
  }
  pointerPosition_ = report->position;
  if (CElement* cursor = GetCompositor().GetPointerCursorElement()) cursor->SetPosition(pointerPosition_);
  DispatchPointerState(report->state);
  return true;
}

void CApplication::DispatchPointerState(PointerState state) {
  // The new state is stored first, because a listener may open a modal loop that polls again.
  const bool hadPrimary = std::exchange(primaryHeld_, state == PointerState::kPrimary);
  const bool hadSecondary = std::exchange(secondaryHeld_, state == PointerState::kSecondary);
  if ((primaryHeld_ && !hadPrimary) || (secondaryHeld_ && !hadSecondary)) TimeInputToFrame(ReadTimeStampCounter());
  switch (state) {
    case PointerState::kPrimary:
      DispatchPointer(hadPrimary ? &CPointerListener::OnMove : &CPointerListener::OnButtonDown);
      if (hadSecondary) DispatchPointer(&CPointerListener::OnSecondaryUp);
      break;
    case PointerState::kSecondary:
      DispatchPointer(hadSecondary ? &CPointerListener::OnMove : &CPointerListener::OnSecondaryDown);
      if (hadPrimary) DispatchPointer(&CPointerListener::OnButtonUp);
      break;
    case PointerState::kThird:
      DispatchPointer(&CPointerListener::OnPointerState3);
      if (hadSecondary) DispatchPointer(&CPointerListener::OnSecondaryUp);
      break;
    default:
      if (hadPrimary) DispatchPointer(&CPointerListener::OnButtonUp);
      if (hadSecondary) DispatchPointer(&CPointerListener::OnSecondaryUp);
      DispatchPointer(&CPointerListener::OnMove);
  }
}

void CApplication::DispatchPointer(PointerHandler handler) {
  for (CPointerListener* listener : pointerListeners_) {
    if (listener) (listener->*handler)(pointerPosition_);
  }
}

int32_t CApplication::AddPointerListener(CPointerListener* listener) { return TakeSlot(pointerListeners_, listener); }

void CApplication::RemovePointerListener(CPointerListener* listener) {
  std::ranges::replace(pointerListeners_, listener, nullptr);
}

void CApplication::ClearHover() {
  for (CPointerListener* listener : pointerListeners_) {
    if (listener) listener->ClearHover();
  }
}

void CApplication::ReleasePointerListeners() {
  CInputDispatcher& dispatcher = GetInputDispatcher();
  dispatcher.ReleaseWithoutClick();
  for (CPointerListener*& listener : pointerListeners_) {
    if (listener && listener != &dispatcher) std::exchange(listener, nullptr)->OnButtonUp({});
  }
}
