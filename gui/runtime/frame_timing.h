// How long the graphical setup takes to show what a user asked for, measured in the machine itself and written to the
// debug log for the benchmarks, beside the frame that is their unit. It is off unless the bench switch is set: a
// variable that only boot services can see, so that no operating system can turn it on.
#pragma once

#include <cstdint>

// Reads the switch, for one visit to the graphical setup.
void StartFrameTiming();

// The next frame shows the answer to a key or a button press that was read at `counter`, a time-stamp count.
void TimeInputToFrame(uint64_t counter);
// Setup's first frame shows the answer to the setup key. After each of these frames one bare frame is timed, as the
// unit.
void TimeSetupKeyToFrame(uint64_t counter);
// Called in every pass before animations step: times the frame that shows the step, or forgets a step that showed
// nothing.
void TimeAnimationStep(bool stepping);
// The compositor has sent a frame to the screen.
void OnFrameShown();

// The quickest of some runs of a full-screen integer blend and Blt, in nanoseconds. It draws over the screen.
uint64_t TimeBareFrame(int32_t runs);
