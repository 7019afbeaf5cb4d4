// How far the power-on sequence has come and who is logged in. Every layer reads both.
#pragma once

#include <cstdint>

// Ordered: code compares these to ask "has it come this far?".
enum class PostPhase : uint64_t {
  kDriverStarted = 0,
  kTextScreen = 1,
  kLogoScreen = 2,
  kWaiting = 3,
  kSetupEntered = 4,
  kGraphicalSetup = 5,
  kBootMenuRequested = 6,
  kBooting = 7,
};

enum class AccessLevel : uint32_t { kNone = 0, kUser = 1, kAdministrator = 2 };

inline PostPhase PostStatus = PostPhase::kDriverStarted;
inline AccessLevel SystemAccessLevel = AccessLevel::kNone;
