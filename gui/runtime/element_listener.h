// Reactions to element changes. However often a listener is scheduled, it runs once, at the end of the loop's pass.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/runtime/ref.h"

enum ELEMENT_CHANGE : uint32_t {
  ELEMENT_CHANGE_X = 1,
  ELEMENT_CHANGE_Y = 2,
  ELEMENT_CHANGE_WIDTH = 4,
  ELEMENT_CHANGE_HEIGHT = 8,
  ELEMENT_CHANGE_CONTENT = 16,
};

class CElementListener : public RefCounted {
 public:
  void Schedule();
  virtual void Run() {}

 private:
  friend class CListenerQueue;

  const uint64_t age_ = NextSerial();
  bool pending_ = false;
};

class CListenerQueue {
 public:
  // Newest listener first, until running them schedules no more.
  void RunScheduled();

 private:
  friend class CElementListener;

  std::vector<Weak<CElementListener>> pending_;
};

CListenerQueue& GetListenerQueue();
