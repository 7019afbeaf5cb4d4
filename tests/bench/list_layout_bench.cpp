// What laying out a long form costs against a short one: a pass must grow with the rows, not with their square.
// Building is measured too: it lays out once at the end, as the binding does, where laying out after each row that
// takes its height would move all the rows below it.
//
// The machine may be shared, and a short form takes well under a millisecond, so one timing can be off by half.
// Each round therefore times the three lengths back to back, the shorter forms repeated until they do as much work as
// the longest one would if the cost grew with the rows, and each verdict is the median of the rounds' ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "gui/widgets/containers/vertical_list.h"
#include "gui/widgets/factory.h"
#include "tests/bench/aims.h"

namespace {

// Each length is ten times the one before it. A pass does the same work for each row at every length, about 900
// instructions for each row that moves, but a row's elements take about a kilobyte, which the processor's second-level
// cache holds for 500 rows and not for 5,000: the time of a row grows with the memory that it comes from, not with the
// rows. The aims leave room for that; a step that grew with the square of the rows would cost a hundred times as much.
constexpr int kLengths[] = {50, 500, 5000};
constexpr double kAims[] = {15, 50};  // for each step up, building and laying out again
constexpr int kRowsATurn = 5000;      // each length makes as many forms as this needs, so that each turn does as much
constexpr int kRounds = 21;
constexpr int kPasses = 100;  // height changes on each form

using Clock = std::chrono::steady_clock;

// Microseconds for one form.
struct Costs {
  double build = 0;
  double relayout = 0;
};

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// As the binding makes the rows of a form: each widget is made, then given its place and size.
Costs MeasureForm(CElement* root, int rows) {
  const auto start = Clock::now();
  std::optional<LayoutBatch> batch(std::in_place);
  CWidget* list = CreateWidget(WIDGET_VERTICAL_LIST, root);
  const std::vector<ItemProperty> frame = {{PROP_WIDTH, 700}, {PROP_HEIGHT, 500}, {PROP_LIST_SPACING, 2}};
  list->ApplyProperties(frame);
  std::vector<CWidget*> made;
  for (int i = 0; i < rows; ++i) made.push_back(CreateWidget(WIDGET_PAGE, list->GetContentElement()));
  const std::vector<ItemProperty> row = {{PROP_WIDTH, 700}, {PROP_HEIGHT, 36}};
  for (CWidget* widget : made) widget->ApplyProperties(row);
  batch.reset();
  Costs costs{.build = Since(start)};

  // A row near the top grows, and every row below it moves.
  const auto again = Clock::now();
  for (int pass = 0; pass < kPasses; ++pass) made[1]->GetElement()->SetHeight(pass % 2 == 0 ? 60 : 36);
  costs.relayout = Since(again);

  root->RemoveChild(list->GetElement());
  RefCounted::DestroyRetired();
  return costs;
}

// The mean of the forms of one length that make up a turn, measured one after the other.
Costs MeasureTurn(CElement* root, int rows) {
  const int forms = kRowsATurn / rows;
  Costs sum;
  for (int form = 0; form < forms; ++form) {
    const Costs costs = MeasureForm(root, rows);
    sum.build += costs.build;
    sum.relayout += costs.relayout;
  }
  return {.build = sum.build / forms, .relayout = sum.relayout / forms};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figures {
  std::vector<double> build, relayout;
};

// Prints the median ratio of the rounds and says whether it holds.
bool Verdict(const char* what, int from, int to, double aim, const std::vector<double>& ratios) {
  const double ratio = Median(ratios);
  return ReportFigure(ratio, aim, "%s, %d rows against %d: %.1f times (rounds %.1f to %.1f)", what, to, from, ratio,
                      *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
}

}  // namespace

int main() {
  constexpr size_t kCount = std::size(kLengths);
  const Ref<CElement> root = CElement::CreateRoot();
  MeasureTurn(root, kLengths[kCount - 1]);  // Warms the caches and the allocator.

  Figures lengths[kCount], steps[kCount - 1];
  for (int round = 0; round < kRounds; ++round) {
    // Taking turns in a new order each round keeps a drift of the load from favouring one length.
    Costs costs[kCount];
    for (size_t turn = 0; turn < kCount; ++turn) {
      const size_t which = (turn + round) % kCount;
      costs[which] = MeasureTurn(root, kLengths[which]);
      lengths[which].build.push_back(costs[which].build);
      lengths[which].relayout.push_back(costs[which].relayout);
    }
    for (size_t step = 0; step + 1 < kCount; ++step) {
      steps[step].build.push_back(costs[step + 1].build / costs[step].build);
      steps[step].relayout.push_back(costs[step + 1].relayout / costs[step].relayout);
    }
  }

  std::printf("median of %d rounds, %d height changes a form:\n", kRounds, kPasses);
  for (size_t which = 0; which < kCount; ++which) {
    std::printf("%d rows: built in %.0f us, laid out again in %.0f us\n", kLengths[which], Median(lengths[which].build),
                Median(lengths[which].relayout));
  }
  bool met = true;
  for (size_t step = 0; step + 1 < kCount; ++step) {
    met &= Verdict("building", kLengths[step], kLengths[step + 1], kAims[step], steps[step].build);
    met &= Verdict("laying out again", kLengths[step], kLengths[step + 1], kAims[step], steps[step].relayout);
  }
  return met ? 0 : 1;
}
