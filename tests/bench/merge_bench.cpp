// What merging forms, and entering setup with them, cost as they grow: a driver's form set of 200 questions against
// one of 2,000, beside the board's own forms. Entering also builds the default caches, reads the values and runs the
// callbacks. The cost should grow about as the questions do.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "engine/browser/browser.h"
#include "engine/setup/merge.h"
#include "engine/setup/setup_data.h"
#include "engine/vars/defaults.h"
#include "tests/bench/aims.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"

namespace {

constexpr double kAllowedRatio = 12;
constexpr int kRuns = 5;

enum class Work { kMerge, kEnterSetup };

// The fastest of a few runs, in microseconds. Without questions there is no driver.
double Time(Work work, size_t questions) {
  constexpr EFI_GUID kName = "5C1B9E07-2D4A-4E63-A8F5-37B0D6C1E294"_guid;
  constexpr EFI_GUID kFormSet = "2A6D8E14-7B3C-4F95-8D21-C4E7A9B06F53"_guid;
  std::optional<test::FormDriver> driver;
  if (questions)
    driver.emplace(test::ManyQuestions(questions, kFormSet), std::vector<std::u16string>{u"Many", u"Question"}, kName);
  double best = 1e18;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (work == Work::kMerge) {
      BuildSetupData();
    } else {
      LoadSetupDataAndCaches();
    }
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::micro>(end - start).count());
    size_t merged = 0;
    for (const ControlRecord* control : LiveControls()) merged += driver && control->handle == driver->HiiHandle();
    if (merged < questions) std::printf("only %zu of %zu questions merged\n", merged, questions);
    if (work == Work::kMerge) {
      FreeSetupData();
    } else {
      BrowserTeardown(EFI_SUCCESS);
    }
  }
  return best;
}

// Prints the figures and says whether the ratio holds.
bool Compare(Work work, const char* what) {
  Time(work, 200);  // Warms the caches and the allocator.
  // The board's own forms are there every time; what the questions add is what counts.
  const double board = Time(work, 0);
  const double small = Time(work, 200) - board;
  const double large = Time(work, 2000) - board;
  const double ratio = large / small;
  std::printf("%s, the board's forms alone: %.0f us\n", what, board);
  std::printf("%s, 200 more questions: %.0f us; 2000 more questions: %.0f us\n", what, small, large);
  return ReportFigure(ratio, kAllowedRatio, "%s, 2000 against 200: %.1f times", what, ratio);
}

}  // namespace

int main() {
  if (EFI_ERROR(test::StartDriver())) return 1;
  const bool merges = Compare(Work::kMerge, "merging");
  const bool enters = Compare(Work::kEnterSetup, "entering setup");
  return merges && enters ? 0 : 1;
}
