// How much the driver's own heap holds. The firmware build's malloc keeps count; the host build's heap is the
// system's, and there it stays zero.
#pragma once

#include <algorithm>
#include <cstddef>

struct HeapUsage {
  size_t bytesInUse = 0;
  size_t peakBytes = 0;

  void Add(size_t bytes) {
    bytesInUse += bytes;
    peakBytes = std::max(peakBytes, bytesInUse);
  }
  void Remove(size_t bytes) { bytesInUse -= std::min(bytes, bytesInUse); }
  // Starts a new peak from what is held now.
  void RestartPeak() { peakBytes = bytesInUse; }
};

inline HeapUsage DriverHeapUsage;
