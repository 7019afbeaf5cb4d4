// What a search costs as the setup form set grows: a driver adds 200 questions to it, against one that adds 2,000.
// Search covers every form of the setup form set, whichever package brings it. A tenth of the added questions hold the
// word searched for, and the board's own forms are searched every time: what the questions add is what counts. The
// time runs from Enter in the search field to the list of results on the screen.
//
// The machine may be shared: the three sizes take turns within each round, and the verdict is the median of the
// rounds' ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/browser/browser.h"
#include "engine/setup/setup_data.h"
#include "gui/binding/page_display.h"
#include "gui/pages/search_page.h"
#include "post/boot/boot_options.h"
#include "tests/bench/aims.h"
#include "tests/firmware/clock.h"
#include "tests/support/engine_setup.h"
#include "tests/support/forms_builder.h"
#include "tests/support/gui_fixture.h"

namespace {

constexpr double kAllowedRatio = 12;
constexpr int kRounds = 7;
constexpr int kSearches = 3;                // in each turn; the quickest counts
constexpr EFI_FORM_ID kFirstForm = 0x6000;  // beyond the board's own forms
constexpr size_t kSizes[] = {0, 200, 2000};
const std::vector<std::u16string> kStrings = {u"Many", u"Question", u"Port speed"};

EFI_STRING_ID PromptOf(size_t question) { return question % 10 == 0 ? 3 : 2; }

using Clock = std::chrono::steady_clock;

// The quickest of a few searches, in microseconds, with `questions` more in the setup form set.
double TimeSearch(size_t questions) {
  constexpr EFI_GUID kName = "3E7A15C2-9B04-4D8F-A6E1-52C08B7F3D19"_guid;
  std::optional<test::FormDriver> driver;
  if (questions) {
    driver.emplace(test::ManyQuestions(questions, kSetupFormSetGuid, kFirstForm, PromptOf), kStrings, kName);
    GuiUser::Settle();
  }
  double best = 1e18;
  for (int search = 0; search < kSearches; ++search) {
    GuiUser::Post(SearchKey);
    GuiUser::Type(u"speed");
    const auto start = Clock::now();
    GuiUser::Press(u'\r');
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    GuiUser::Press(SCAN_ESC);
  }
  driver.reset();
  GuiUser::Settle();
  return best;
}

}  // namespace

int main() {
  InstallGuiDevices();
  if (EFI_ERROR(test::StartDriver())) return 1;
  BuildLanguageList();  // as the power-on screens do
  sim::Start([] { RunSetup(); });
  GuiUser::Settle();
  TimeSearch(200);  // Warms the caches and the allocator.

  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) {
    double times[std::size(kSizes)];
    for (size_t turn = 0; turn < std::size(kSizes); ++turn) {
      const size_t which = (turn + round) % std::size(kSizes);
      times[which] = TimeSearch(kSizes[which]);
    }
    const double small = times[1] - times[0], large = times[2] - times[0];
    std::printf("round %d: the board's forms alone %.0f us, 200 more questions %.0f us, 2000 more %.0f us\n", round,
                times[0], small, large);
    ratios.push_back(large / small);
  }
  std::ranges::sort(ratios);
  const double ratio = ratios[ratios.size() / 2];
  const bool met = ReportFigure(ratio, kAllowedRatio, "searching, 2000 against 200: %.1f times", ratio);
  sim::RunUntil([] {
    GetApplication().RequestExit();
    return sim::Stopped();
  });
  return met ? 0 : 1;
}
