#include <new>
#include <optional>
#include <string>

#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/allocation.h"
#include "platform/base/event.h"
#include "textui/input/keys.h"
#include "textui/popups/message_box.h"
#include "textui/popups/post_popups.h"

namespace {

constexpr size_t kMostCustomButtons = 4;
// The selection of a box that could not be shown.
constexpr uint8_t kNoButton = 0xFF;

// The caller's texts are as long as it likes, so memory may not hold a copy; then there is nothing.
std::optional<std::u16string> CopyText(const char16_t* text) {
  std::u16string copy;
  if (!text) return copy;
  const size_t length = std::char_traits<char16_t>::length(text);
  if (!TryReserve(copy, length)) return std::nullopt;
  copy.assign(text, length);
  return copy;
}

// Strings cannot be deleted, so each kind of box writes its texts over those of its last use. Null when memory
// cannot hold them.
const MessageBoxDescriptor* StoreTexts(MessageBoxDescriptor& tokens, const char16_t* title, const char16_t* message) {
  const std::optional<std::u16string> titleText = CopyText(title);
  const std::optional<std::u16string> messageText = CopyText(message);
  if (!titleText || !messageText) return nullptr;
  tokens.handle = kOwnPackageList;
  tokens.title = SetHiiStringAllLanguages(DriverHiiHandle, tokens.title, *titleText);
  tokens.message = SetHiiStringAllLanguages(DriverHiiHandle, tokens.message, *messageText);
  return &tokens;
}

MessageBoxDescriptor ProgressBoxDescriptor{.title = STR_PROGRESS_BOX_TITLE, .message = STR_PROGRESS_BOX_MESSAGE};

struct InfoBox {
  TextMessageBox box;
  Event timer;
};
InfoBox* ActiveInfoBox = nullptr;

void CloseInfoBox() { delete std::exchange(ActiveInfoBox, nullptr); }

}  // namespace

EFI_STATUS RunTextMessageBox(const char16_t* title, const char16_t* message, uint8_t style, uint8_t* selection) {
  static MessageBoxDescriptor tokens;
  const MessageBoxDescriptor* stored = StoreTexts(tokens, title, message);
  const uint8_t chosen = stored ? ShowDescriptorMessageBox(*stored, style) : kNoButton;
  if (selection) *selection = chosen;
  return stored ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS RunTextMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t colour,
                               uint8_t style, const uint16_t* optionTokens, uint16_t optionCount,
                               const PostHotKey* hotKeys, uint16_t hotKeyCount, uint8_t* selection, PostHotKey* key) {
  if (!gST->ConIn) return EFI_NOT_READY;
  const uint8_t buttons = style & MESSAGE_BOX_STYLE_MASK;
  if (!title || !message || (optionCount && !optionTokens) || (hotKeyCount && !hotKeys)) return EFI_INVALID_PARAMETER;
  if (buttons == MESSAGE_BOX_CUSTOM && optionCount == 0) return EFI_INVALID_PARAMETER;
  if (buttons == MESSAGE_BOX_CUSTOM && optionCount > kMostCustomButtons) return EFI_UNSUPPORTED;

  static MessageBoxDescriptor tokens;
  const MessageBoxDescriptor* stored = StoreTexts(tokens, title, message);
  std::optional<std::u16string> legendText = CopyText(legend);
  if (!stored || !legendText) {
    if (selection) *selection = kNoButton;
    return EFI_OUT_OF_RESOURCES;
  }
  TextMessageBox box(*stored, colour & ~MESSAGE_BOX_CLEAR_SCREEN, std::move(*legendText));
  box.SetButtonStyle(style, {optionTokens, optionCount});
  if (colour & MESSAGE_BOX_CLEAR_SCREEN) ClearScreen();

  const std::optional<uint8_t> chosen = RunMessageBoxModal(box, [&](const TextKeyRecord& pressed) {
    if (hotKeyCount == 0) return buttons == MESSAGE_BOX_NO_BUTTONS;
    const auto matches = [&](const PostHotKey& hotKey) { return KeyMatches(pressed, hotKey); };
    if (std::none_of(hotKeys, hotKeys + hotKeyCount, matches)) return false;
    if (key) *key = ToHotKey(pressed);
    return true;
  });
  if (chosen && selection) *selection = *chosen;
  return EFI_SUCCESS;
}

EFI_STATUS RunTextProgressBox(uint8_t action, const char16_t* title, const char16_t* message, const char16_t* legend,
                              uint64_t percentage, void** handle, PostHotKey* key) {
  if (action < PROGRESS_BOX_OPEN || action > PROGRESS_BOX_CLOSE) return EFI_SUCCESS;
  if (!handle || (action != PROGRESS_BOX_OPEN && !*handle)) return EFI_UNSUPPORTED;

  if (action == PROGRESS_BOX_OPEN) {
    const MessageBoxDescriptor* stored = StoreTexts(ProgressBoxDescriptor, title, message);
    std::optional<std::u16string> legendText = CopyText(legend);
    if (!stored || !legendText) return EFI_OUT_OF_RESOURCES;
    auto* box = new (std::nothrow) TextMessageBox(*stored);
    if (!box) return EFI_UNSUPPORTED;
    box->SetLegend(std::move(*legendText));
    box->SetButtonStyle(MESSAGE_BOX_PROGRESS);
    *handle = box;
    return box->Draw();
  }
  auto* box = static_cast<TextMessageBox*>(*handle);
  if (action == PROGRESS_BOX_CLOSE) {
    delete box;
    *handle = nullptr;
    return EFI_SUCCESS;
  }

  box->SetPercentage(percentage);
  if (message) {
    const std::optional<std::u16string> messageText = CopyText(message);
    if (!messageText) return EFI_OUT_OF_RESOURCES;
    SetHiiStringAllLanguages(DriverHiiHandle, ProgressBoxDescriptor.message, *messageText);
  }
  box->Draw();
  TextKeyRecord pressed;
  if (!EFI_ERROR(ReadKeyWithTimeout(pressed)) && key) *key = ToHotKey(pressed);
  return EFI_SUCCESS;
}

EFI_STATUS RunTextInfoBox(const char16_t* title, const char16_t* message, uint64_t seconds, EFI_EVENT* timer) {
  static MessageBoxDescriptor tokens;
  const MessageBoxDescriptor* stored = StoreTexts(tokens, title, message);
  return stored ? ShowTimedMessageBox(*stored, seconds, timer) : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS ShowTimedMessageBox(const MessageBoxDescriptor& descriptor, uint64_t seconds, EFI_EVENT* timer) {
  // The earlier box's timer must not fire in the middle of this.
  const ScopedTpl lock(TPL_CALLBACK);
  CloseInfoBox();
  ActiveInfoBox = new (std::nothrow) InfoBox{TextMessageBox(descriptor)};
  if (!ActiveInfoBox) return EFI_OUT_OF_RESOURCES;
  ActiveInfoBox->box.Draw();
  if (seconds == 0) return EFI_SUCCESS;
  const EFI_STATUS status =
      ActiveInfoBox->timer.StartTimer(TimerRelative, Seconds(seconds), [](EFI_EVENT, void*) { CloseInfoBox(); });
  if (timer) *timer = ActiveInfoBox->timer.Get();
  return status;
}
