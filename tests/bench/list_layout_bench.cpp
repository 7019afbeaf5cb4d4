// What laying out a long form costs against a short one: a pass must grow with the rows, not with their square.
// Building is measured too: it lays out once at the end, as the binding does, where laying out after each row that
// takes its height would move all the rows below it.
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
constexpr int kRuns = 20;
constexpr int kPasses = 50;

struct Costs {
  double build = 0;
  double relayout = 0;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// As the binding makes the rows of a form: each widget is made, then given its place and size.
Costs MeasureForm(CElement* root, int rows) {
  const auto start = std::chrono::steady_clock::now();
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
  const auto again = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass) made[1]->GetElement()->SetHeight(pass % 2 == 0 ? 60 : 36);
  costs.relayout = Since(again);

  root->RemoveChild(list->GetElement());
  RefCounted::DestroyRetired();
  return costs;
}

Costs Best(CElement* root, int rows) {
  Costs best = MeasureForm(root, rows);
  for (int run = 1; run < kRuns; ++run) {
    const Costs costs = MeasureForm(root, rows);
    best.build = std::min(best.build, costs.build);
    best.relayout = std::min(best.relayout, costs.relayout);
  }
  return best;
}

}  // namespace

int main() {
  const Ref<CElement> root = CElement::CreateRoot();
  const Costs shortForm = Best(root, kShortForm);
  const Costs longForm = Best(root, kLongForm);
  std::printf("%d rows: built in %.0f us, laid out again in %.0f us\n", kShortForm, shortForm.build,
              shortForm.relayout);
  std::printf("%d rows: built in %.0f us, laid out again in %.0f us\n", kLongForm, longForm.build, longForm.relayout);
  std::printf("building: %.1f times (aim: at most %.0f)\n", longForm.build / shortForm.build, kAim);
  std::printf("laying out again: %.1f times (aim: at most %.0f)\n", longForm.relayout / shortForm.relayout, kAim);
  return 0;
}
