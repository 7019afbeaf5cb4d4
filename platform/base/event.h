// An owned UEFI event, and scoped changes of the task priority.
#pragma once

#include <utility>

#include "platform/uefi/services.h"

// Timer intervals count in units of 100 ns.
constexpr uint64_t Milliseconds(uint64_t count) { return count * 10'000; }
constexpr uint64_t Seconds(uint64_t count) { return Milliseconds(count * 1000); }

// Closes its event at the end of its life. Creating another one closes the earlier.
class Event {
 public:
  Event() = default;
  Event(Event&& other) noexcept : event_(other.Release()) {}
  Event& operator=(Event&& other) noexcept {
    Close();
    event_ = other.Release();
    return *this;
  }
  ~Event() { Close(); }

  EFI_STATUS Create(uint32_t type, EFI_EVENT_NOTIFY notify = nullptr, void* context = nullptr,
                    EFI_TPL tpl = TPL_CALLBACK);

  // Without `notify`, the timer is for polling with Check() or for waiting on.
  EFI_STATUS StartTimer(EFI_TIMER_DELAY type, uint64_t interval, EFI_EVENT_NOTIFY notify = nullptr,
                        void* context = nullptr, EFI_TPL tpl = TPL_CALLBACK);

  // Calls `notify` whenever `protocol` is installed from now on. Signal() makes it look at what is there already.
  EFI_STATUS NotifyOnProtocol(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context = nullptr,
                              EFI_TPL tpl = TPL_CALLBACK);

  EFI_STATUS NotifyOnGroup(const EFI_GUID& group, EFI_EVENT_NOTIFY notify, void* context = nullptr,
                           EFI_TPL tpl = TPL_CALLBACK);

  void Signal() const;
  // Whether an event without a notification was signalled; asking clears it.
  bool Check() const { return event_ && gBS->CheckEvent(event_) == EFI_SUCCESS; }
  void Close();

  EFI_EVENT Get() const { return event_; }
  EFI_EVENT Release() { return std::exchange(event_, nullptr); }
  explicit operator bool() const { return event_ != nullptr; }

 private:
  EFI_EVENT event_ = nullptr;
};

EFI_STATUS SignalEventGroup(const EFI_GUID& group);

EFI_TPL CurrentTpl();

// Raises the task priority for a scope, unless it is that high already.
class ScopedTpl {
 public:
  explicit ScopedTpl(EFI_TPL tpl) : previous_(CurrentTpl()) { gBS->RaiseTPL(tpl > previous_ ? tpl : previous_); }
  ScopedTpl(const ScopedTpl&) = delete;
  ScopedTpl& operator=(const ScopedTpl&) = delete;
  ~ScopedTpl() { gBS->RestoreTPL(previous_); }

 private:
  EFI_TPL previous_;
};
