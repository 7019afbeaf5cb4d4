#include "board/pointer/report_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace board {
namespace {

using enum PointerCode;

TEST(ReportQueue, CollapsesMovementButKeepsEveryPressAndReleaseWhereItHappened) {
  ReportQueue queue;
  const PointerReport reports[] = {{1, 1}, {2, 2}, {2, 2, kPrimary}, {3, 3, kPrimary}, {4, 4, kPrimary},
                                   {4, 4}, {4, 4}, {4, 4, kPrimary}, {4, 4},           {5, 5}};
  for (const PointerReport& report : reports) queue.Add(report);

  std::vector<PointerReport> seen;
  while (!queue.IsEmpty()) {
    queue.Advance();
    seen.push_back(queue.Current());
  }
  const std::vector<PointerReport> expected = {
      {2, 2}, {2, 2, kPrimary}, {4, 4, kPrimary}, {4, 4}, {4, 4, kPrimary}, {4, 4}, {5, 5}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace board
