// The pages through which the user of the text-mode setup has come to the current one. They are remembered by package
// list and form, because page numbers change when form sets come and go.
#pragma once

#include <optional>
#include <vector>

#include "platform/uefi/hii.h"

class PageHistory {
 public:
  // The page from which this one was entered.
  std::optional<uint16_t> FindPreviousPage(uint16_t page) const;

  // A return to a page that is in the history forgets the ones after it. False for a page that is not shown at all.
  bool RecordPageTransition(uint16_t from, uint16_t to);

  void Clear() { visits_.clear(); }

 private:
  struct Visit {
    EFI_HII_HANDLE handle;
    uint16_t formId;

    bool operator==(const Visit&) const = default;
  };

  static std::optional<Visit> VisitOf(size_t page);

  std::vector<Visit> visits_;
  uint16_t basePage_ = 0;  // of the first visit
};
