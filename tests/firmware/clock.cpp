#include "tests/firmware/clock.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "tests/firmware/firmware.h"
#include "tests/firmware/services.h"

namespace sim {
namespace {

using namespace std::chrono_literals;

constexpr Duration kIdlePoll = 1ms;
// How often RunUntil looks at its condition.
constexpr Duration kConditionInterval = 10ms;
// Code that the test called directly and that polls for this long is waiting for input that will never come.
constexpr Duration kHangLimit = 30min;

struct Clock {
  Duration now{};
  std::multimap<Duration, std::function<void()>> actions;
  Duration unattendedIdle{};
};

// The program has a thread only for the sake of its stack; `programsTurn` lets one side run at a time.
struct Processor {
  std::mutex mutex;
  std::condition_variable turnChanged;
  bool programsTurn = false;
  bool stopped = true;
  Duration turnEnd{};

  void GiveTurn(bool toProgram) {
    const std::lock_guard lock(mutex);
    programsTurn = toProgram;
    turnChanged.notify_all();
  }
  void AwaitTurn(bool asProgram) {
    std::unique_lock lock(mutex);
    turnChanged.wait(lock, [&] { return programsTurn == asProgram; });
  }
};

thread_local bool insideProgram = false;

void RunDueActions(Clock& clock) {
  while (!clock.actions.empty() && clock.actions.begin()->first <= clock.now) {
    clock.actions.extract(clock.actions.begin()).mapped()();
  }
}

struct RealTimeClock {
  // What the calendar showed when the virtual clock was at zero.
  std::chrono::sys_seconds epoch = std::chrono::sys_days(std::chrono::year(2024) / 1 / 31) + 13h + 5min + 9s;
};

EFI_STATUS GetTime(EFI_TIME* time, EFI_TIME_CAPABILITIES*) {
  RequireTplAtMost(TPL_CALLBACK, "GetTime");
  if (!time) return EFI_INVALID_PARAMETER;
  const auto now = Immortal<RealTimeClock>().epoch + std::chrono::floor<std::chrono::seconds>(Now());
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date(day);
  const std::chrono::hh_mm_ss clock(now - day);
  *time = {};
  time->Year = static_cast<uint16_t>(int(date.year()));
  time->Month = static_cast<uint8_t>(unsigned(date.month()));
  time->Day = static_cast<uint8_t>(unsigned(date.day()));
  time->Hour = static_cast<uint8_t>(clock.hours().count());
  time->Minute = static_cast<uint8_t>(clock.minutes().count());
  time->Second = static_cast<uint8_t>(clock.seconds().count());
  time->TimeZone = EFI_UNSPECIFIED_TIMEZONE;
  return EFI_SUCCESS;
}

EFI_STATUS SetTime(const EFI_TIME* time) {
  using namespace std::chrono;
  RequireTplAtMost(TPL_CALLBACK, "SetTime");
  if (!time) return EFI_INVALID_PARAMETER;
  const year_month_day date = year(time->Year) / time->Month / time->Day;
  if (!date.ok() || time->Hour > 23 || time->Minute > 59 || time->Second > 59) return EFI_INVALID_PARAMETER;
  Immortal<RealTimeClock>().epoch =
      sys_days(date) + hours(time->Hour) + minutes(time->Minute) + seconds(time->Second) - floor<seconds>(Now());
  return EFI_SUCCESS;
}

}  // namespace

Duration Now() { return Immortal<Clock>().now; }

void Advance(Duration time) {
  Clock& clock = Immortal<Clock>();
  Processor& processor = Immortal<Processor>();
  const Duration end = clock.now + time;
  do {
    Duration next = end;
    if (!clock.actions.empty()) next = std::min(next, clock.actions.begin()->first);
    if (insideProgram) next = std::min(next, processor.turnEnd);
    clock.now = std::max(clock.now, next);
    RunDueActions(clock);
    if (insideProgram && clock.now >= processor.turnEnd) {
      processor.GiveTurn(false);
      processor.AwaitTurn(true);
    }
  } while (clock.now < end);
}

void Idle() {
  if (!insideProgram && (Immortal<Clock>().unattendedIdle += kIdlePoll) > kHangLimit) Violation("waiting for ever");
  Advance(kIdlePoll);
}

void After(Duration delay, std::function<void()> action) {
  Immortal<Clock>().actions.emplace(Now() + delay, std::move(action));
}

void Start(std::function<void()> program) {
  Processor& processor = Immortal<Processor>();
  if (!processor.stopped) Violation("a program is running already");
  processor.stopped = false;
  std::thread([&processor, program = std::move(program)]() mutable {
    insideProgram = true;
    processor.AwaitTurn(true);
    std::exchange(program, nullptr)();
    processor.stopped = true;
    processor.GiveTurn(false);
  }).detach();
}

bool Stopped() { return Immortal<Processor>().stopped; }

bool BetweenTurns() { return !insideProgram && !Immortal<Processor>().stopped; }

void Run(Duration time) {
  Processor& processor = Immortal<Processor>();
  if (processor.stopped || insideProgram) return Advance(time);
  processor.turnEnd = Now() + time;
  processor.GiveTurn(true);
  processor.AwaitTurn(false);
}

bool RunUntil(const std::function<bool()>& condition, Duration limit) {
  const Duration end = Now() + limit;
  while (!condition()) {
    if (Now() >= end) return false;
    Run(kConditionInterval);
  }
  return true;
}

void StopProcessor() {
  if (!insideProgram) Violation("reset or halt in code that was not begun with sim::Start");
  Processor& processor = Immortal<Processor>();
  processor.stopped = true;
  processor.GiveTurn(false);
  while (true) std::this_thread::sleep_for(24h);
}

void ProvideTimeServices(EFI_RUNTIME_SERVICES& runtime) {
  runtime.GetTime = GetTime;
  runtime.SetTime = SetTime;
}

}  // namespace sim
