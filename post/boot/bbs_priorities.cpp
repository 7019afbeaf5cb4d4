#include "post/boot/bbs_priorities.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "post/boot/boot_order.h"
#include "post/boot/legacy_bios.h"
#include "post/boot/legacy_dev_order.h"

namespace {

// The devices that a boot kept from booting because setup had disabled them. The table keeps such marks, also the
// firmware's own, from one boot attempt to the next; ours are taken back, since setup may enable a device meanwhile.
std::vector<uint16_t> ownMarks;

class PriorityAssigner {
 public:
  explicit PriorityAssigner(const BbsInfo& bbs) : bbs_(bbs) {
    for (const uint16_t index : std::exchange(ownMarks, {})) {
      BBS_TABLE* entry = bbs.Entry(index);
      if (entry && entry->BootPriority == BBS_DO_NOT_BOOT_FROM) entry->BootPriority = BBS_UNPRIORITIZED_ENTRY;
    }
    for (BBS_TABLE& entry : bbs.table) {
      if (entry.BootPriority < BBS_DO_NOT_BOOT_FROM) entry.BootPriority = BBS_UNPRIORITIZED_ENTRY;
    }
  }

  void PutNext(BBS_TABLE& entry) { entry.BootPriority = next_++; }

  void AssignBbsPrioritiesFromOrder(std::span<const uint16_t> order) {
    for (const uint16_t number : order) {
      const BootOptionRecord* option = FindBootOption(number);
      if (option && option->IsLegacyGroup()) AssignBbsPrioritiesForGroup(*option);
    }
  }

 private:
  void AssignBbsPrioritiesForGroup(const BootOptionRecord& option) {
    const std::optional<LegacyGroup> group = ParseLegacyGroup(stored_, option.legacyGroupOffset);
    if (!group) return;
    for (const LegacyDeviceEntry& device : option.legacyDevices) {
      BBS_TABLE* entry = bbs_.Entry(device.bbsIndex);
      if (!entry || std::ranges::count(group->entries, device.bbsIndex)) continue;
      if (entry->BootPriority != BBS_DO_NOT_BOOT_FROM) ownMarks.push_back(device.bbsIndex);
      entry->BootPriority = BBS_DO_NOT_BOOT_FROM;
    }
    for (const uint16_t index : group->entries) {
      BBS_TABLE* entry = LegacyGroup::IsDisabled(index) ? nullptr : bbs_.Entry(index);
      if (entry && entry->BootPriority > BBS_DO_NOT_BOOT_FROM) PutNext(*entry);
    }
  }

  const BbsInfo& bbs_;
  const std::vector<uint8_t> stored_ = ReadLegacyDevOrder();
  uint16_t next_ = 0;
};

}  // namespace

void SetBbsPrioritiesForOption(const BootOptionRecord& option, std::span<const uint16_t> order) {
  const std::optional<BbsInfo> bbs = GetBbsInfo();
  if (bbs) PriorityAssigner(*bbs).AssignBbsPrioritiesFromOrder(order.empty() ? std::span(&option.number, 1) : order);
}

EFI_STATUS SetBbsPriorityForDevice(const BootOptionRecord& group, size_t device) {
  const std::optional<BbsInfo> bbs = GetBbsInfo();
  BBS_TABLE* chosen =
      bbs && device < group.legacyDevices.size() ? bbs->Entry(group.legacyDevices[device].bbsIndex) : nullptr;
  if (!chosen) return EFI_NOT_FOUND;
  PriorityAssigner assigner(*bbs);
  assigner.PutNext(*chosen);
  assigner.AssignBbsPrioritiesFromOrder(ReadBootOrder());
  return EFI_SUCCESS;
}
