// What an item shows and where its events go. Every item has one binding; its type decides both.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/browser/questions.h"
#include "platform/uefi/hii.h"
#include "platform/uefi/types.h"

struct ItemDescriptor;

// A handler of an item. It may take the item's descriptor, or nothing when it has no use for it.
class ItemActivationHandler {
 public:
  ItemActivationHandler() = default;
  template <std::invocable<ItemDescriptor&> Function>
  ItemActivationHandler(Function function) : function_(std::move(function)) {}
  template <std::invocable Function>
  ItemActivationHandler(Function function) : function_([function](ItemDescriptor&) { function(); }) {}

  explicit operator bool() const { return static_cast<bool>(function_); }
  // Does nothing without a function.
  void operator()(ItemDescriptor& descriptor) const {
    // A copy runs, because the handler may give its item another binding.
    if (const auto function = function_) function(descriptor);
  }

 private:
  std::function<void(ItemDescriptor&)> function_;
};

// Told that the pointer, or the focus, entered (true) or left (false) an item.
using ItemPresenceHandler = std::function<void(ItemDescriptor&, bool entered)>;

// Texts, buttons, pictures and everything else that is at most activated.
struct ItemBinding {
  EFI_STRING_ID token = 0;  // of the driver's own strings, so that it follows the display language
  ItemActivationHandler handler{};
  ItemPresenceHandler hover{};
  ItemPresenceHandler focus{};
  ItemActivationHandler tick{};  // the widget's timer, for widgets that have one
  std::u16string text{};         // shown when there is no token
};

// A page container. Keys that no widget used arrive here; without a `key` handler they are function keys.
struct PageBinding {
  ItemActivationHandler cancel{};  // Esc; `ClosePopupPage` is the usual one
  ItemActivationHandler tick{};    // the page's timer
  ItemActivationHandler key{};     // the key is the application's last key; F12 is dispatched all the same
  // The page was shown and nothing on it has the focus. Without it the first focusable item gets the focus.
  ItemActivationHandler focusDefault{};
};

// An option list or a drop-down that is not a setup question.
struct ListBinding {
  // Runs before the widget is filled, to set `options` and `selected`.
  std::function<void(ListBinding&)> fill{};
  std::function<void(ItemDescriptor&, size_t row)> choose{};
  ItemActivationHandler cancel{};  // Esc; without it the popup closes
  // The row that the list marks while it has the focus, before anything is chosen.
  std::function<void(ItemDescriptor&, size_t row)> lit{};
  std::vector<std::u16string> options{};
  size_t selected = 0;     // the chosen row, stored before `choose` runs
  std::u16string title{};  // a drop-down shows it in place of the chosen option
};

// A two-way switch. The value is stored and shown before the handler runs.
struct SwitchBinding {
  bool value = false;
  ItemActivationHandler handler{};
  ItemPresenceHandler hover{};
};

// An edit box over a text that the page owns. The handler runs after a commit has stored the text.
struct TextFieldBinding {
  std::u16string* text = nullptr;
  size_t maxLength = 0;
  ItemActivationHandler handler{};
  bool secret = false;  // masked, and stored key by key: there is nothing to commit
};

// An edit box over one octet of an IPv4 address.
struct OctetBinding {
  uint8_t* octet = nullptr;
  bool leading = false;  // the first octet of a host address, which ends below the multicast range

  uint8_t Maximum() const { return leading ? 223 : 255; }
};

enum class DateTimeField { kYear, kMonth, kDay, kHour, kMinute, kSecond };

// An edit box over one field of a time that the page owns. The time stays a valid one.
struct DateTimeFieldBinding {
  EFI_TIME* time = nullptr;
  DateTimeField field = DateTimeField::kYear;
  ItemActivationHandler handler{};  // after a commit
  ItemActivationHandler editing{};  // before a key changes the text
};

// A box whose children the user can drag into another order. Each child's `ItemDescriptor::tag` is its id.
struct OrderBinding {
  std::function<void(ItemDescriptor&, std::span<const uint16_t> ids)> reordered{};
};

// A value bar.
struct PercentBinding {
  uint32_t percent = 0;
};

// A link to a form: a tab, which shows the form's title, or a back button, which shows its title path.
struct FormLink {
  uint16_t formId = 0;
  EFI_GUID formSet{};
  uint16_t pageNumber = 0;
  uint16_t parentPageNumber = 0;
  uint16_t rememberedPageNumber = 0;  // of a tab: the page opened last under it
  ItemActivationHandler handler{};
  ItemPresenceHandler focus{};  // the link took or lost the focus
};

// Identifies a question from one boot to the next.
struct FavouriteKeys {
  uint16_t a = 0;
  uint16_t b = 0;
  bool operator==(const FavouriteKeys&) const = default;
};

// The page of a form. Page records come and go with their form sets, so it is known by number.
struct FormPageBinding {
  uint16_t pageNumber = 0;
  uint16_t formId = 0;
  EFI_HII_HANDLE handle = nullptr;
  std::vector<ControlRecord*> controls{};  // those that its rows were built from
  uint16_t parent = 0;                     // and the page that its path row led back to then
  FavouriteKeys rememberedControl{};       // the control that had the focus last
};

// A part of a setup control; the descriptor's item class says which.
struct ControlBinding {
  const ControlRecord* control = nullptr;
  ControlOptionList options{};  // of a one-of value, as the widget shows them
  // The tile of an element of a run-time list owns its control.
  std::shared_ptr<const ControlRecord> element{};
};

// A reading of the hardware shown beside a question.
struct LiveValueRecord {
  const ControlRecord* control = nullptr;
  EFI_STRING_ID promptToken = 0;
  uint16_t formId = 0;
  uint8_t level = 0;
};

// A question listed by its name, outside its form.
struct QuestionBinding {
  const ControlRecord* control = nullptr;
  EFI_STRING_ID token = 0;  // of the control's own strings
  // `detail` is kTreeBadgeAction or kTreeItemAction.
  std::function<void(ItemDescriptor&, uint64_t detail)> handler{};
  bool opensSubForm = false;
};

using Binding = std::variant<std::monostate, ItemBinding, PageBinding, ListBinding, SwitchBinding, TextFieldBinding,
                             OctetBinding, DateTimeFieldBinding, OrderBinding, PercentBinding, FormLink,
                             FormPageBinding, ControlBinding, LiveValueRecord, QuestionBinding>;
