// What laying out a long form costs against a short one: a pass must grow with the rows, not with their square.
// Building is measured too: it lays out once at the end, as the binding does, where laying out after each row that
// takes its height would move all the rows below it.
//
// The machine may be shared, and a short form takes well under a millisecond, so one timing can be off by half.
// Each round therefore times both lengths back to back, the short form repeated until it does as much work as the
// long one would if the cost grew with the rows, and the verdict is the median of the rounds' ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "gui/widgets/containers/vertical_list.h"
#include "gui/widgets/factory.h"

namespace {

constexpr int kShortForm = 50;
constexpr int kLongForm = 500;
constexpr double kAim = 12;  // for both
constexpr int kRounds = 21;
constexpr int kPasses = 100;   // height changes on each form
constexpr int kLongForms = 3;  // in each round; of the short form ten times as many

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

// The mean of several forms of one length, measured one after the other.
Costs MeasureForms(CElement* root, int rows, int forms) {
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

}  // namespace

int main() {
  const Ref<CElement> root = CElement::CreateRoot();
  constexpr int kShortForms = kLongForms * kLongForm / kShortForm;
  MeasureForms(root, kLongForm, 1);  // Warms the caches and the allocator.

  std::vector<double> shortBuild, shortRelayout, longBuild, longRelayout, buildRatios, relayoutRatios;
  for (int round = 0; round < kRounds; ++round) {
    // Alternating which goes first keeps a drift of the load from favouring one length.
    Costs shortForm, longForm;
    if (round % 2 == 0) {
      shortForm = MeasureForms(root, kShortForm, kShortForms);
      longForm = MeasureForms(root, kLongForm, kLongForms);
    } else {
      longForm = MeasureForms(root, kLongForm, kLongForms);
      shortForm = MeasureForms(root, kShortForm, kShortForms);
    }
    shortBuild.push_back(shortForm.build);
    shortRelayout.push_back(shortForm.relayout);
    longBuild.push_back(longForm.build);
    longRelayout.push_back(longForm.relayout);
    buildRatios.push_back(longForm.build / shortForm.build);
    relayoutRatios.push_back(longForm.relayout / shortForm.relayout);
  }

  const double building = Median(buildRatios);
  const double relayout = Median(relayoutRatios);
  std::printf("median of %d rounds, %d height changes a form:\n", kRounds, kPasses);
  std::printf("%d rows: built in %.0f us, laid out again in %.0f us\n", kShortForm, Median(shortBuild),
              Median(shortRelayout));
  std::printf("%d rows: built in %.0f us, laid out again in %.0f us\n", kLongForm, Median(longBuild),
              Median(longRelayout));
  std::printf("building: %.1f times (rounds %.1f to %.1f; aim: at most %.0f)\n", building,
              *std::min_element(buildRatios.begin(), buildRatios.end()),
              *std::max_element(buildRatios.begin(), buildRatios.end()), kAim);
  std::printf("laying out again: %.1f times (rounds %.1f to %.1f; aim: at most %.0f)\n", relayout,
              *std::min_element(relayoutRatios.begin(), relayoutRatios.end()),
              *std::max_element(relayoutRatios.begin(), relayoutRatios.end()), kAim);
  return building <= kAim && relayout <= kAim ? 0 : 1;
}
