// What is typed into the password dialog must not outlive it: once the dialog has closed, however it closed, no block
// of the heap holds the text, and none was given back with the text still in it. An operating system started from
// Boot Override could read either.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "board/boot_manager/boot_options.h"
#include "engine/browser/special_controls.h"
#include "engine/setup/setup_data.h"
#include "engine/setup/setup_forms.h"
#include "engine/vars/cache.h"
#include "gui/binding/control_events.h"
#include "gui/binding/control_items.h"
#include "gui/binding/form_navigation.h"
#include "gui/binding/page_display.h"
#include "gui/binding/upcalls.h"
#include "gui/pages/dashboard.h"
#include "gui/pages/dialogs/dialog_frame.h"
#include "post/boot/boot_options.h"
#include "tests/firmware/disk.h"
#include "tests/firmware/images.h"
#include "tests/gui/pages/form_page_support.h"
#include "tests/support/gui_fixture.h"

// The allocator's hooks, which the address sanitizer of the host build provides.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                              void (*onFree)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}

namespace {

constexpr std::u16string_view kTyped = u"Qx7#Secret9z";
constexpr uint16_t kSecurityFormId = 10022;

// Every block that the sanitizer's allocator hands out, kept without allocating, and searched on demand and as it is
// freed: freed memory keeps what it held until it is handed out again.
class HeapWatch {
 public:
  // In static storage and never destroyed, since the hooks stay until the process ends. Nothing of it is on the heap,
  // where it would be found itself.
  static HeapWatch& Get() {
    alignas(HeapWatch) static unsigned char storage[sizeof(HeapWatch)];
    static HeapWatch* const watch = new (storage) HeapWatch;
    return *watch;
  }

  // Looks for the text as typed and as the comparisons upper-case it, in UTF-16 and in bytes.
  void Arm(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t upper = text[i] >= u'a' && text[i] <= u'z' ? text[i] - (u'a' - u'A') : text[i];
      for (const auto& [trace, unit] : {std::pair{0, text[i]}, {1, upper}}) {
        std::memcpy(&traces_[trace][i * 2], &unit, 2);
        traces_[trace + 2][i] = static_cast<char>(unit);
      }
    }
    for (size_t trace = 0; trace < traces_.size(); ++trace) lengths_[trace] = text.size() * (trace < 2 ? 2 : 1);
    armed_ = true;
  }

  // Blocks alive now that hold a trace.
  size_t LiveBlocksWithTrace() {
    const Lock lock(busy_);
    size_t found = 0;
    for (const void* block : blocks_) found += block && block != kGone && HoldsTrace(block);
    return found;
  }
  size_t FreedBlocksWithTrace() const { return freed_; }

 private:
  static constexpr size_t kSlots = size_t{1} << 21;
  inline static const void* const kGone = reinterpret_cast<const void*>(1);

  class Lock {
   public:
    explicit Lock(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Lock() { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag& flag_;
  };

  HeapWatch() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }

  static size_t Slot(const void* block) { return (reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15u; }

  bool HoldsTrace(const volatile void* block) const {
    const auto* bytes = const_cast<const char*>(static_cast<const volatile char*>(block));
    const std::string_view contents(bytes, __sanitizer_get_allocated_size(block));
    for (size_t trace = 0; trace < traces_.size(); ++trace) {
      const std::string_view text(traces_[trace].data(), lengths_[trace]);
      if (!text.empty() && contents.find(text) != contents.npos) return true;
    }
    return false;
  }

  static void OnMalloc(const volatile void* block, size_t) {
    HeapWatch& watch = Get();
    const Lock lock(watch.busy_);
    for (size_t slot = Slot(const_cast<const void*>(block));; ++slot) {
      const void*& entry = watch.blocks_[slot % kSlots];
      if (!entry || entry == kGone) {
        entry = const_cast<const void*>(block);
        return;
      }
    }
  }

  static void OnFree(const volatile void* block) {
    HeapWatch& watch = Get();
    const Lock lock(watch.busy_);
    if (watch.armed_ && watch.HoldsTrace(block)) ++watch.freed_;
    for (size_t slot = Slot(const_cast<const void*>(block)), tries = 0; tries < kSlots; ++slot, ++tries) {
      const void*& entry = watch.blocks_[slot % kSlots];
      if (!entry) return;
      if (entry == block) {
        entry = kGone;
        return;
      }
    }
  }

  std::atomic_flag busy_;
  bool armed_ = false;
  std::array<std::array<char, 64>, 4> traces_{};
  std::array<size_t, 4> lengths_{};
  size_t freed_ = 0;
  std::array<const void*, kSlots> blocks_{};
};

// A way to end the dialog once the text has been typed into both of its new-password boxes.
struct Closing {
  const char* name;
  std::function<void()> close;
  bool bootsAfterwards = false;
};

void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

void ClickDialogButton(DIALOG_ITEM button) {
  ItemNode* item = FindItemById(*DisplayedPage, button);
  ASSERT_TRUE(item && item->widget);
  GuiUser::Click(item->Element());
}

std::vector<Closing> Closings() {
  return {
      {"Ok", [] { ClickDialogButton(DIALOG_OK); }},
      // A confirmation that differs: the password is refused and the dialog gives way to "retry".
      {"OkRefused",
       [] {
         GuiUser::Type(u"!");
         ClickDialogButton(DIALOG_OK);
       }},
      {"Cancel", [] { ClickDialogButton(DIALOG_CANCEL); }},
      {"Esc", [] { GuiUser::Press(SCAN_ESC); }},
      {"OkThenBootOverride", [] { ClickDialogButton(DIALOG_OK); }, true},
      {"SetupEnds", [] { GetApplication().RequestExit(); }},
  };
}

class PasswordDialogTrace : public SetupScreens, public testing::WithParamInterface<Closing> {
 protected:
  PasswordDialogTrace() {
    HeapWatch::Get();
    PowerOn();
    AttachBootDisk();
    EnterSetup();
  }

  // The loader looks at memory as an operating system would, and hands the firmware back.
  void AttachBootDisk() {
    sim::Disk& disk = sim::Disk::Attach(sim::SataPath(0));
    disk.Put(u"\\EFI\\BOOT\\BOOTX64.EFI", sim::MakeImage({.entry = [this](EFI_HANDLE) {
               atBoot_ = HeapWatch::Get().LiveBlocksWithTrace();
               return EFI_SUCCESS;
             }}));
    // As the board's boot manager makes the options before the power-on flow.
    board::RefreshBootOptions(board::FindBootDevices());
    ASSERT_EQ(ScanBootOptions(), EFI_SUCCESS);
  }

  static void OpenFormPage(uint16_t formId) { test::OpenPageInShell(FindSetupFormPage(formId)); }

  // The first control of the current form page that `wanted` accepts.
  static const ControlRecord* FindControl(const std::function<bool(const ControlRecord&)>& wanted) {
    for (const ControlRecord* control : GetPageInfo(CurrentFormPageNumber)->controls) {
      if (wanted(*control)) return control;
    }
    return nullptr;
  }

  std::optional<size_t> atBoot_;
};

TEST_P(PasswordDialogTrace, LeavesNoCopyOfTheTypedText) {
  HeapWatch::Get().Arm(kTyped);
  OpenFormPage(kSecurityFormId);
  const ControlRecord* question = FindControl([](const ControlRecord& control) {
    return control.kind == CONTROL_KIND_PASSWORD && control.variable == SETUP_VAR_PASSWORDS;
  });
  ASSERT_TRUE(question);
  Post([question] { OpenPasswordDialog(*question); });
  Type(kTyped);
  Type(u"\r");
  Type(kTyped);
  GetParam().close();
  Settle();
  EXPECT_EQ(HeapWatch::Get().LiveBlocksWithTrace(), 0u) << "blocks still hold the text";
  EXPECT_EQ(HeapWatch::Get().FreedBlocksWithTrace(), 0u) << "blocks were freed with the text in them";

  if (!GetParam().bootsAfterwards) return;
  OpenFormPage(kBootFormId);
  // The first row under "Boot Override".
  ItemNode* entry = nullptr;
  CurrentFormPage->ForEach([&](ItemNode& item) {
    const auto* part = item.descriptor.As<ControlBinding>();
    const SpecialCondition special = part ? ConditionEqValue(*part->control) : SpecialCondition{};
    if (!entry && special && special.store->varStoreId == SPECIAL_KIND_BOOT_MENU &&
        special.store->attributes & SPECIAL_FLAG_ACTION && special.value == 0) {
      entry = &item;
    }
  });
  ASSERT_TRUE(entry);
  Post([entry] { ActivateControlPart(*entry, {}); });
  ASSERT_TRUE(atBoot_) << "the loader did not start";
  EXPECT_EQ(*atBoot_, 0u) << "blocks hold the text when the operating system starts";
}

INSTANTIATE_TEST_SUITE_P(Ways, PasswordDialogTrace, testing::ValuesIn(Closings()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
