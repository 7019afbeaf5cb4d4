// Task priorities, events and timers.

#include <deque>
#include <map>

#include "tests/firmware/clock.h"
#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

// The firmware's timer interrupt.
constexpr Duration kTick = std::chrono::milliseconds(10);

struct EventRecord {
  uint32_t type;
  EFI_TPL tpl;
  EFI_EVENT_NOTIFY notify;
  void* context;
  std::optional<EFI_GUID> group;
  bool signalled = false;
  // Counts the calls of SetTimer, so that a scheduled expiry can tell that it was overruled.
  uint64_t timerSetting = 0;
};

// An event is a serial number, never used twice: a stale one is always recognised.
struct Events {
  std::map<EFI_EVENT, EventRecord> open;
  uintptr_t lastSerial = 0;
  std::deque<EFI_EVENT> pending;
  EFI_TPL tpl = TPL_APPLICATION;
};

Events& State() { return Immortal<Events>(); }

EventRecord& Lookup(EFI_EVENT event) {
  const auto found = State().open.find(event);
  if (found == State().open.end()) Violation("use of an event that is not open");
  return found->second;
}

// Runs queued notify functions above the current priority, highest first and in queue order among
// equals. At TPL_APPLICATION (4) with a TPL_CALLBACK (8) and a TPL_NOTIFY (16) event queued, the
// one at 16 runs first. A notify function that signals something more urgent re-enters here, with
// its own priority as the floor.
void DispatchPending() {
  Events& events = State();
  const EFI_TPL floor = events.tpl;
  while (!events.pending.empty()) {
    const auto next = std::ranges::max_element(events.pending, {}, [](EFI_EVENT event) { return Lookup(event).tpl; });
    const EFI_EVENT event = *next;
    EventRecord& record = Lookup(event);
    if (record.tpl <= floor) return;
    // Taken off the queue and reset before the call, since the notify function may signal the
    // event again, which queues it anew, or close it. `record` must not be used after the call.
    events.pending.erase(next);
    if (record.type & EVT_NOTIFY_SIGNAL) record.signalled = false;
    events.tpl = record.tpl;
    record.notify(event, record.context);
    events.tpl = floor;
  }
}

// An event waits in the queue once at most, so signals that arrive before it is dispatched lead to
// one call.
void Queue(EFI_EVENT event) {
  if (std::ranges::count(State().pending, event) == 0) State().pending.push_back(event);
}

EFI_TPL RaiseTpl(EFI_TPL tpl) {
  if (tpl < State().tpl) Violation("RaiseTPL to a lower priority");
  if (tpl > TPL_HIGH_LEVEL) Violation("RaiseTPL above the highest priority");
  return std::exchange(State().tpl, tpl);
}

void RestoreTpl(EFI_TPL tpl) {
  if (tpl > State().tpl) Violation("RestoreTPL to a higher priority");
  State().tpl = tpl;
  DispatchPending();
}

EFI_STATUS CreateEventEx(uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, const EFI_GUID* group,
                         EFI_EVENT* event) {
  RequireTplAtMost(TPL_NOTIFY, "CreateEvent");
  const bool notifies = type & (EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT);
  if (!event || (notifies && (!notify || (tpl != TPL_CALLBACK && tpl != TPL_NOTIFY)))) return EFI_INVALID_PARAMETER;
  // Puts the event in the group, so that a signal to any member reaches it too.
  if (type == EVT_SIGNAL_EXIT_BOOT_SERVICES) group = &EFI_EVENT_GROUP_EXIT_BOOT_SERVICES;
  *event = reinterpret_cast<EFI_EVENT>(++State().lastSerial);
  State().open.emplace(*event, EventRecord{type, tpl, notify, context, group ? std::optional(*group) : std::nullopt});
  return EFI_SUCCESS;
}

EFI_STATUS SignalEvent(EFI_EVENT event) {
  const auto mark = [](EFI_EVENT member, EventRecord& record) {
    record.signalled = true;
    if (record.type & EVT_NOTIFY_SIGNAL) Queue(member);
  };
  // The whole group is marked before anything is dispatched, so no notify function can change the
  // map during the loop.
  if (const std::optional<EFI_GUID> group = Lookup(event).group) {
    for (auto& [member, record] : State().open) {
      if (record.group == group) mark(member, record);
    }
  } else {
    mark(event, Lookup(event));
  }
  DispatchPending();
  return EFI_SUCCESS;
}

EFI_STATUS CloseEvent(EFI_EVENT event) {
  RequireTplAtMost(TPL_NOTIFY, "CloseEvent");
  Lookup(event);
  ForgetProtocolNotifications(event);
  // A closed event left in the queue would end the test in DispatchPending, which looks up every
  // queued event.
  std::erase(State().pending, event);
  State().open.erase(event);
  return EFI_SUCCESS;
}

EFI_STATUS Poll(EFI_EVENT event) {
  const EventRecord& record = Lookup(event);
  if (record.type & EVT_NOTIFY_SIGNAL) return EFI_INVALID_PARAMETER;
  // The notify function of a wait event gets the chance to signal it. It runs here only if its
  // priority is above the current one; otherwise it stays queued.
  if (!record.signalled && (record.type & EVT_NOTIFY_WAIT)) {
    Queue(event);
    DispatchPending();
  }
  // Looked up again because the notify function may have closed the event. Reading the signal
  // clears it.
  return std::exchange(Lookup(event).signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS CheckEvent(EFI_EVENT event) {
  RequireTplAtMost(TPL_HIGH_LEVEL - 1, "CheckEvent");
  const EFI_STATUS status = Poll(event);
  if (status == EFI_NOT_READY) Idle();
  return status;
}

EFI_STATUS WaitForEvent(size_t count, EFI_EVENT* events, size_t* index) {
  // A real firmware answers EFI_UNSUPPORTED; a caller that waits above the lowest level holds up what runs below it.
  if (State().tpl != TPL_APPLICATION) Violation("WaitForEvent called above TPL_APPLICATION");
  if (count == 0 || !events) return EFI_INVALID_PARAMETER;
  for (;; Idle()) {
    // The lowest ready index wins, and signals of events behind it stay for a later call. An event
    // that Poll refuses ends the wait as well, with its index.
    for (size_t i = 0; i < count; ++i) {
      const EFI_STATUS status = Poll(events[i]);
      if (status == EFI_NOT_READY) continue;
      if (index) *index = i;
      return status;
    }
  }
}

// A scheduled expiry is not withdrawn but checked when it comes due: it does nothing if the event
// has closed or a later SetTimer has raised timerSetting.
void ScheduleExpiry(EFI_EVENT event, uint64_t setting, Duration interval, bool periodic) {
  After(interval, [=] {
    const auto found = State().open.find(event);
    if (found == State().open.end() || found->second.timerSetting != setting) return;
    // Rearmed before the signal runs notify functions; if one of them sets the timer or closes the
    // event, the check above drops this expiry.
    if (periodic) ScheduleExpiry(event, setting, interval, periodic);
    SignalEvent(event);
  });
}

EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t hundredsOfNanoseconds) {
  RequireTplAtMost(TPL_HIGH_LEVEL - 1, "SetTimer");
  EventRecord& record = Lookup(event);
  if (!(record.type & EVT_TIMER) || type > TimerRelative) return EFI_INVALID_PARAMETER;
  // Raised for a cancel too, which is all that cancelling takes.
  const uint64_t setting = ++record.timerSetting;
  // Units of 100 ns become microseconds, with one tick as the floor: 1,000,000 gives 100 ms, while
  // 50,000 (5 ms) and 0 give 10 ms.
  const Duration interval = std::max(kTick, Duration(hundredsOfNanoseconds / 10));
  if (type != TimerCancel) ScheduleExpiry(event, setting, interval, type == TimerPeriodic);
  return EFI_SUCCESS;
}

}  // namespace

EFI_TPL TaskPriority() { return State().tpl; }

void ProvideEventServices(EFI_BOOT_SERVICES& boot) {
  boot.RaiseTPL = RaiseTpl;
  boot.RestoreTPL = RestoreTpl;
  boot.CreateEventEx = CreateEventEx;
  boot.CreateEvent = [](uint32_t type, EFI_TPL tpl, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event) {
    return CreateEventEx(type, tpl, notify, context, nullptr, event);
  };
  boot.SignalEvent = SignalEvent;
  boot.CloseEvent = CloseEvent;
  boot.CheckEvent = CheckEvent;
  boot.WaitForEvent = WaitForEvent;
  boot.SetTimer = SetTimer;
}

}  // namespace sim
