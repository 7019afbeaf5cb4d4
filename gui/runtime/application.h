// The event loop of the graphical setup. It never waits: each pass draws what was asked for, polls the keyboard and the
// pointer, and runs the timers that are due.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "gui/runtime/input_listeners.h"
#include "gui/runtime/pointer_device.h"
#include "platform/protocols/vendor_key.h"

enum APP_EVENT : uint32_t {
  APP_EVENT_REPAINT = 1,
  APP_EVENT_COMPOSITE = 2,
  APP_EVENT_ANIMATION_TICK = 3,
};

class CEventSubscriber {
 public:
  virtual void OnEvent(APP_EVENT event, uint32_t parameter) = 0;

 protected:
  ~CEventSubscriber() = default;
};

class CApplication {
 public:
  // ---- Loops

  // Runs until RequestExit.
  void Run();
  // Runs inside a handler until RequestModalExit, which ends all modal loops that are nested at the time.
  void RunModal();
  // One modal pass, for long work that wants its progress on the screen. As the end of a modal loop, it also ends the
  // modal loops around it.
  void RunSinglePass();
  // Only draws what was asked for: for progress during work that no key or click may interrupt.
  void RunPaintPass();

  void RequestExit() { exit_ = true; }
  bool IsExitRequested() const { return exit_; }
  void RequestModalExit() { modalExit_ = true; }

  // ---- Events and periodic work. The tables are fixed; a full one answers kNoSlot.

  static constexpr int32_t kNoSlot = -1;
  int32_t Subscribe(CEventSubscriber* subscriber, APP_EVENT event, uint32_t parameter);
  // Has the event published once, by the next pass.
  void RequestEvent(APP_EVENT event) { requested_[event] = true; }
  // Publishes the event now if it was requested.
  void PublishIfRequested(APP_EVENT event);
  void PublishEvent(APP_EVENT event);
  int32_t AddPeriodicTimer(int32_t periodMs, void (*tick)());

  // ---- Keyboard and focus. The focus operations go to every key listener.

  // The key being handled, or the last one that was.
  const TextKeyRecord& GetLastKey() const { return lastKey_; }

  int32_t AddKeyListener(CKeyListener* listener);
  void AddFocusable(CElement* element, bool enabled);
  void ClearFocusables();
  void FocusFirst();
  void GetFocusOrFirst();
  void SetFocus(CElement* element);
  void ReleaseFocus(CElement* element);
  CElement* FindFocusNeighbour(FocusNeighbour kind);
  void ReorderFocus(CKeyListener::Elements elements);
  void InsertFocusAfter(CElement* anchor, CKeyListener::Elements elements);
  void RemoveFocusAfter(CElement* anchor, CKeyListener::Elements elements);

  // ---- Pointer

  // Null outside the graphical setup.
  CPointerDevice* GetPointerDevice() { return pointerDevice_ ? &*pointerDevice_ : nullptr; }
  gfx::Point GetPointerPosition() const { return pointerPosition_; }
  bool IsPrimaryHeld() const { return primaryHeld_; }
  void SetPrimaryHeld(bool held) { primaryHeld_ = held; }

  int32_t AddPointerListener(CPointerListener* listener);
  void RemovePointerListener(CPointerListener* listener);
  void ClearHover();
  // Ends every pointer gesture without a click.
  void ReleasePointerListeners();

  // ---- One visit to the graphical setup

  void AttachInput(const CPointerDevice& pointer);
  void DetachInput();

  // ---- The steps of a pass. The polls say whether they read anything.

  bool PollKeyboard();
  bool PollPointer();
  void RunPeriodicTimers();

  // Drops the keys and pointer reports that piled up while nothing handled them, as during work that only draws. A
  // question asked after such work is then answered by what is pressed once it is on the screen, never by a key that
  // was typed before: an impatient Enter must not say yes to something that nobody has read.
  void DropTypedAhead();

 private:
  struct Subscription {
    CEventSubscriber* subscriber = nullptr;
    APP_EVENT event = {};
    uint32_t parameter = 0;
  };

  struct PeriodicTimer {
    void (*tick)() = nullptr;
    int32_t periodMs = 0;
    uint64_t lastTickMs = 0;
  };

  using PointerHandler = void (CPointerListener::*)(gfx::Point);

  // True when it read a key or a pointer event.
  bool DrawAndPoll();
  void ForEachKeyListener(const std::function<void(CKeyListener&)>& action);
  bool ReadVendorKey(TextKeyRecord& key);
  void DropPiledUpRepeats();
  void DispatchKey();
  void DispatchPointer(PointerHandler handler);
  void DispatchPointerState(PointerState state);

  bool exit_ = false;
  bool modalExit_ = false;
  bool singlePass_ = false;
  std::array<bool, APP_EVENT_ANIMATION_TICK + 1> requested_ = {};
  std::array<Subscription, 10> subscriptions_ = {};
  std::array<PeriodicTimer, 20> periodicTimers_ = {};

  VendorKeyProtocol* vendorKeys_ = nullptr;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* standardKeys_ = nullptr;
  TextKeyRecord lastKey_ = {};
  std::optional<TextKeyRecord> pendingKey_;     // read behind the repeats of the last key, for the next pass
  std::optional<TextKeyRecord> repeatsToDrop_;  // the key read in this pass, whose queued repeats go at its end
  std::array<CKeyListener*, 5> keyListeners_ = {};

  std::optional<CPointerDevice> pointerDevice_;
  gfx::Point pointerPosition_;
  bool primaryHeld_ = false;
  bool secondaryHeld_ = false;
  std::array<CPointerListener*, 5> pointerListeners_ = {};
};

CApplication& GetApplication();

// Cleared while a page slides in, so that no periodic refresh disturbs it.
inline bool ItemRefreshEnabled = true;
