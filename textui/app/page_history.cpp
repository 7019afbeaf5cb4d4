#include "textui/app/page_history.h"

#include <algorithm>

#include "textui/app/text_application.h"

std::optional<PageHistory::Visit> PageHistory::VisitOf(size_t page) {
  const TextPage* shown = TextApplicationInstance ? TextApplicationInstance->Page(page) : nullptr;
  if (!shown) return std::nullopt;
  return Visit{shown->record.handle, shown->record.formId};
}

std::optional<uint16_t> PageHistory::FindPreviousPage(uint16_t page) const {
  const auto visit = std::ranges::find(visits_, VisitOf(page));
  if (visit == visits_.end() || visit == visits_.begin()) return std::nullopt;
  const size_t count = TextApplicationInstance->pages.size();
  for (size_t step = 0; step < count; ++step) {
    const size_t candidate = (basePage_ + step) % count;
    if (VisitOf(candidate) == visit[-1]) return candidate;
  }
  return std::nullopt;
}

bool PageHistory::RecordPageTransition(uint16_t from, uint16_t to) {
  if (from == to) return true;
  const std::optional<Visit> visit = VisitOf(to);
  if (!visit) return false;
  if (visits_.empty()) basePage_ = to;
  visits_.erase(std::ranges::find(visits_, *visit), visits_.end());
  visits_.push_back(*visit);
  return true;
}
