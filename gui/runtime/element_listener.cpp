#include "gui/runtime/element_listener.h"

#include <algorithm>
#include <functional>

#include "gui/runtime/element.h"

void CElementListener::Schedule() {
  if (!std::exchange(pending_, true)) GetListenerQueue().pending_.emplace_back(this);
}

void CListenerQueue::RunScheduled() {
  // Listeners that keep waking each other go on in the next pass, so that input and drawing are not starved.
  constexpr int kMaxRounds = 100;
  for (int round = 0; round < kMaxRounds && !pending_.empty(); ++round) {
    std::vector<CElementListener*> due;
    for (CElementListener* listener : pending_) {
      if (listener) due.push_back(listener);
    }
    pending_.clear();
    std::ranges::sort(due, std::greater(), &CElementListener::age_);
    // Each tile of a long list that sizes itself would lay the whole list out again: the list does it once, at the
    // end of the round, and whoever listens to it hears of that in the next.
    const LayoutBatch batch;
    for (CElementListener* listener : due) {
      listener->pending_ = false;
      if (!listener->IsRetired()) listener->Run();
    }
  }
}

CListenerQueue& GetListenerQueue() {
  static auto& queue = *new CListenerQueue;
  return queue;
}
