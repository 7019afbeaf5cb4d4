#include "engine/strings/hii_strings.h"
#include "generated/strings.h"
#include "platform/base/event.h"
#include "textui/input/keys.h"
#include "textui/popups/message_box.h"
#include "textui/popups/post_popups.h"

namespace {

constexpr size_t kMostCustomButtons = 4;

std::u16string TextOrEmpty(const char16_t* text) { return text ? text : u""; }

// Strings cannot be deleted, so each kind of box writes its texts over those of its last use.
const MessageBoxDescriptor& StoreTexts(MessageBoxDescriptor& tokens, const char16_t* title, const char16_t* message) {
  tokens.handle = kOwnPackageList;
  tokens.title = SetHiiStringAllLanguages(DriverHiiHandle, tokens.title, TextOrEmpty(title));
  tokens.message = SetHiiStringAllLanguages(DriverHiiHandle, tokens.message, TextOrEmpty(message));
  return tokens;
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
  const uint8_t chosen = ShowDescriptorMessageBox(StoreTexts(tokens, title, message), style);
  if (selection) *selection = chosen;
  return EFI_SUCCESS;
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
  TextMessageBox box(StoreTexts(tokens, title, message), colour & ~MESSAGE_BOX_CLEAR_SCREEN, TextOrEmpty(legend));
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
    auto* box = new TextMessageBox(StoreTexts(ProgressBoxDescriptor, title, message));
    box->SetLegend(TextOrEmpty(legend));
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
  if (message) SetHiiStringAllLanguages(DriverHiiHandle, ProgressBoxDescriptor.message, message);
  box->Draw();
  TextKeyRecord pressed;
  if (!EFI_ERROR(ReadKeyWithTimeout(pressed)) && key) *key = ToHotKey(pressed);
  return EFI_SUCCESS;
}

EFI_STATUS RunTextInfoBox(const char16_t* title, const char16_t* message, uint64_t seconds, EFI_EVENT* timer) {
  static MessageBoxDescriptor tokens;
  return ShowTimedMessageBox(StoreTexts(tokens, title, message), seconds, timer);
}

EFI_STATUS ShowTimedMessageBox(const MessageBoxDescriptor& descriptor, uint64_t seconds, EFI_EVENT* timer) {
  // The earlier box's timer must not fire in the middle of this.
  const ScopedTpl lock(TPL_CALLBACK);
  CloseInfoBox();
  ActiveInfoBox = new InfoBox{TextMessageBox(descriptor)};
  ActiveInfoBox->box.Draw();
  if (seconds == 0) return EFI_SUCCESS;
  const EFI_STATUS status =
      ActiveInfoBox->timer.StartTimer(TimerRelative, Seconds(seconds), [](EFI_EVENT, void*) { CloseInfoBox(); });
  if (timer) *timer = ActiveInfoBox->timer.Get();
  return status;
}
