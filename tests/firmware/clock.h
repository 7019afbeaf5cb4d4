// The virtual clock, and the processor that runs firmware code beside a test.
//
// Time passes only when firmware code stalls, waits or polls in vain. A test starts code that blocks with Start(), and
// then takes turns with it, as a user would:
//
//   sim::Start([&] { answer = AskYesOrNo(); });
//   sim::Run(100ms);
//   keyboard.Press(CHAR_CARRIAGE_RETURN);
//   ASSERT_TRUE(sim::RunUntilStopped());
//
// The two never run at the same time, so the test may look at anything between its turns.
#pragma once

#include <chrono>
#include <functional>

namespace sim {

using Duration = std::chrono::microseconds;

Duration Now();

// Lets time pass for the caller; timers fire on the way.
void Advance(Duration time);
// What a poll that found nothing costs.
void Idle();

// Calls `action` once `delay` has passed, at whatever task priority is current then: for devices and for input to code
// that the test calls directly.
void After(Duration delay, std::function<void()> action);

// Gives the processor a program. It begins with the next Run. The one before must have returned.
void Start(std::function<void()> program);

// Whether the program has returned, reset the machine or halted.
bool Stopped();

// These run the program, or without one just let the time pass.
void Run(Duration time);
bool RunUntil(const std::function<bool()>& condition, Duration limit = std::chrono::seconds(30));
inline bool RunUntilStopped(Duration limit = std::chrono::seconds(30)) { return RunUntil(Stopped, limit); }

// Ends the program where it stands. Only code begun with Start() may reset or halt.
[[noreturn]] void StopProcessor();

}  // namespace sim
