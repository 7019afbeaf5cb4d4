#include "board/pointer/report_queue.h"

namespace board {
namespace {

// Reached only when nobody reads; the oldest reports then matter least.
constexpr size_t kCapacity = 256;

}  // namespace

void ReportQueue::Add(const PointerReport& report) {
  if (report == Newest()) return;
  const bool isMove = report.event == Newest().event;
  if (isMove && newestIsMove_ && !waiting_.empty()) waiting_.pop_back();
  if (waiting_.size() == kCapacity) waiting_.pop_front();
  waiting_.push_back(report);
  newestIsMove_ = isMove;
}

void ReportQueue::Advance() {
  if (waiting_.empty()) return;
  current_ = waiting_.front();
  waiting_.pop_front();
}

void ReportQueue::Flush() {
  current_ = {Newest().x, Newest().y};
  waiting_.clear();
}

}  // namespace board
