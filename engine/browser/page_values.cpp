#include "engine/browser/page_values.h"

#include <algorithm>

#include "engine/browser/questions.h"
#include "engine/vars/cache.h"
#include "platform/base/bytes.h"

namespace {

struct ValueRange {
  size_t offset;
  size_t width;
};

// The value ranges of the page and of all pages reachable from it, by setup variable index.
std::vector<std::vector<ValueRange>> CollectRanges(size_t first) {
  std::vector<std::vector<ValueRange>> ranges(SetupVariableList.size());
  std::vector<size_t> visited = {first};
  for (size_t i = 0; i < visited.size(); ++i) {
    const PageRecord* page = GetPageInfo(visited[i]);
    if (!page || !page->IsLive()) continue;
    for (const ControlRecord* control : page->controls) {
      if (control->kind == CONTROL_KIND_SUBMENU || control->kind == CONTROL_KIND_PAGE_LINK) {
        if (!std::ranges::count(visited, control->targetPage)) visited.push_back(control->targetPage);
      } else if (IfrHasValue(control->opcode) && !IsConvertedVariable(control->variable)) {
        ranges[control->variable].push_back({IfrGetStorageOffset(*control), GetControlStorageWidth(*control)});
      }
    }
  }
  return ranges;
}

// Calls `apply(index, stored, ranges)` for each readable variable, with the ranges that lie inside it.
template <typename Apply>
void ForEachStoredVariable(size_t page, Apply apply) {
  auto ranges = CollectRanges(page);
  for (uint32_t index = 0; index < ranges.size(); ++index) {
    if (ranges[index].empty()) continue;
    Bytes stored = SetupVarRead(index);
    std::erase_if(ranges[index],
                  [&](const ValueRange& range) { return !RangeFits(range.offset, range.width, stored.size()); });
    if (!ranges[index].empty()) apply(index, MutableByteView(stored), ranges[index]);
  }
}

}  // namespace

// One write for each variable, so that its driver never sees a form half applied.
void CommitPageValues(size_t page) {
  if (CurrentValueCache.empty()) return;
  ForEachStoredVariable(page, [](uint32_t index, MutableByteView stored, std::span<const ValueRange> ranges) {
    for (const auto [offset, width] : ranges)
      ReadCacheRange(CurrentValueCache, index, offset, stored.subspan(offset, width));
    SetupVarStore(index, stored);
  });
}

void DiscardPageValues(size_t page) {
  ForEachStoredVariable(page, [](uint32_t index, ByteView stored, std::span<const ValueRange> ranges) {
    for (const auto [offset, width] : ranges)
      WriteCacheRange(CurrentValueCache, index, offset, stored.subspan(offset, width));
  });
}
