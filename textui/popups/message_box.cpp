#include "textui/popups/message_box.h"

#include "engine/post_state.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "generated/strings.h"
#include "platform/base/format.h"
#include "textui/input/input_reader.h"
#include "textui/screen/boxes.h"
#include "textui/screen/console.h"

namespace {

constexpr size_t kWidestBox = 45;
constexpr size_t kBorderAndPadding = 4;
constexpr size_t kButtonRows = 2;
constexpr size_t kButtonTextColumns = 10;
constexpr size_t kComplete = 100;

MessageBoxDescriptor Standard(uint16_t title, uint16_t message) {
  return {.title = title, .handle = kOwnPackageList, .message = message};
}

uint8_t AttributeOf(uint32_t colour) {
  switch (colour) {
    case MESSAGE_BOX_COLOUR_LIGHT: return kBlueOnGray;
    case MESSAGE_BOX_COLOUR_SUCCESS: return EFI_WHITE | EFI_BACKGROUND_GREEN;
    case MESSAGE_BOX_COLOUR_ERROR:
    case MESSAGE_BOX_COLOUR_CRITICAL: return EFI_WHITE | EFI_BACKGROUND_RED;
    case MESSAGE_BOX_COLOUR_PROGRESS:
    case MESSAGE_BOX_COLOUR_QUESTION: return EFI_WHITE | EFI_BACKGROUND_LIGHTGRAY;
    default: return kWhiteOnBlue;
  }
}

}  // namespace

const std::array<MessageBoxDescriptor, MSGBOX_COUNT> MessageBoxDescriptorTable{
    Standard(STR_LOAD_PREVIOUS_VALUES, STR_LOAD_PREVIOUS_VALUES_QUESTION),
    Standard(STR_LOAD_FAIL_SAFE_DEFAULTS, STR_LOAD_FAIL_SAFE_DEFAULTS_QUESTION),
    Standard(STR_LOAD_OPTIMIZED_DEFAULTS, STR_LOAD_OPTIMIZED_DEFAULTS_QUESTION),
    Standard(STR_SAVE_VALUES, STR_SAVE_VALUES_QUESTION),
    Standard(STR_SAVE_AND_EXIT, STR_SAVE_AND_EXIT_QUESTION),
    Standard(STR_EXIT_WITHOUT_SAVING, STR_EXIT_WITHOUT_SAVING_QUESTION),
    Standard(STR_SAVE_AND_RESET, STR_SAVE_AND_RESET_QUESTION),
    Standard(STR_RESET_WITHOUT_SAVING, STR_RESET_WITHOUT_SAVING_QUESTION),
    Standard(STR_GENERAL_HELP, STR_GENERAL_HELP_TEXT),
    Standard(STR_SAVE_USER_DEFAULTS, STR_SAVE_VALUES_QUESTION),
    Standard(STR_RESTORE_USER_DEFAULTS, STR_RESTORE_USER_DEFAULTS_QUESTION),
    Standard(STR_ERROR, STR_INVALID_PASSWORD),
    Standard(STR_WARNING, STR_CLEAR_OLD_PASSWORD_QUESTION),
    Standard(STR_WARNING, STR_CLEAR_OLD),
    Standard(STR_WARNING, STR_SECURE_BOOT_SHELL_NOTICE),
    Standard(STR_ERROR, STR_INVALID_INPUT_RANGE),
    Standard(STR_WARNING, STR_RESERVED_BOOT_OPTION),
    Standard(STR_WARNING, STR_BOOT_OPTION_NAME_RESERVED),
    Standard(STR_WARNING, STR_SET_BOOT_OPTION_NAME_AND_PATH),
    Standard(STR_WARNING, STR_SET_DRIVER_OPTION_NAME_AND_PATH),
    Standard(STR_ERROR, STR_SHELL_NOT_FOUND),
    Standard(STR_ERROR, STR_SHELL_NOT_STARTED),
};

TextMessageBox::TextMessageBox(const MessageBoxDescriptor& descriptor, uint32_t colour, std::u16string legend)
    : legend_(std::move(legend)) {
  foreground = AttributeOf(colour) & kForegroundMask;
  background = AttributeOf(colour) & kBackgroundMask;
  outline = true;
  if (descriptor.title) {
    LoadTitle(descriptor.handle, descriptor.title);
    if (!title) title = u" ";
  }
  width = kBorderAndPadding +
          std::max(GetHiiStringMaxLineColumns(descriptor.handle, descriptor.message), TextColumns(title.value_or(u"")));
  if (TextColumns(legend_) > width) width = TextColumns(legend_) + 2 * kBorderAndPadding;
  width = std::min(width, kWidestBox);

  if (PostStatus == PostPhase::kGraphicalSetup) savedScreen_ = SaveScreenBuffer();
  if (PostStatus == PostPhase::kBooting) {
    ClearGraphicsScreen();
    ClearScreen();
  }

  label_.Initialize(descriptor.handle, descriptor.message);
  label_.SetAttributes(foreground, background);
  label_.width = width - 2;
  messageLines_ = label_.GetControlHeight(nullptr).value_or(0);
  SetButtonStyle(MESSAGE_BOX_NO_BUTTONS);
}

TextMessageBox::~TextMessageBox() {
  if (PostStatus == PostPhase::kGraphicalSetup) RestoreScreenBuffer(std::move(savedScreen_));
}

void TextMessageBox::SetButtonStyle(uint8_t style, std::span<const uint16_t> customButtons) {
  style_ = static_cast<MESSAGE_BOX_STYLE>(style & MESSAGE_BOX_STYLE_MASK);
  label_.SetJustification(static_cast<TextAlignment>(style >> 4));
  buttons_.clear();
  if (style_ == MESSAGE_BOX_OK) buttons_ = {STR_OK};
  if (style_ == MESSAGE_BOX_OK_CANCEL) buttons_ = {STR_OK, STR_CANCEL};
  if (style_ == MESSAGE_BOX_YES_NO) buttons_ = {STR_YES, STR_NO};
  if (style_ == MESSAGE_BOX_CUSTOM) buttons_.assign(customButtons.begin(), customButtons.end());
  FitHeight();
}

// The end of a long message gives way, so that the buttons stay on the screen.
void TextMessageBox::FitHeight() {
  const size_t frameRows = kBorderAndPadding + (style_ == MESSAGE_BOX_NO_BUTTONS ? 0 : kButtonRows);
  const size_t lines = std::min(messageLines_, Remaining(ScreenRows - 1, frameRows));
  height = lines + frameRows;
  label_.SetDimensions(width - 2, lines + 1);
  label_.SetLineLimit(lines + 1);
}

void TextMessageBox::SetPercentage(uint64_t percentage) { percentage_ = std::min<uint64_t>(percentage, kComplete); }

EFI_STATUS TextMessageBox::OnDraw() {
  TextPopupBase::Draw();
  if (style_ != MESSAGE_BOX_NO_BUTTONS) DrawMessageBoxButtons();
  label_.SetPosition(column + 1, row + 2);
  label_.Draw();
  if (style_ == MESSAGE_BOX_NO_BUTTONS && !legend_.empty()) {
    DrawPopupTitle(ShortenText(legend_, width - 2, Remaining(width, 5)), row + height - 1);
  }
  AddDirtyPopupRows();
  FlushScreenBuffer();
  return EFI_SUCCESS;
}

void TextMessageBox::DrawMessageBoxButtons() const {
  DrawBoxSeparator(column, row + height - 3, width);
  if (style_ == MESSAGE_BOX_PROGRESS) DrawProgressBar();
  for (size_t index = 0; index < buttons_.size(); ++index) {
    std::u16string text(CutToWidth(LoadDriverString(buttons_[index]), kButtonTextColumns));
    size_t offset = style_ == MESSAGE_BOX_OK ? width / 2 : Remaining(width / 3 * (index + 1), 2);
    if (style_ == MESSAGE_BOX_CUSTOM) {
      const size_t slot = width / buttons_.size();
      text.resize(CharsFittingWidth(text, slot));
      offset = slot * index + CenteredStart(slot, TextColumns(text));
    }
    DrawString(column + offset, row + height - 2, text, index == selected_ ? kWhiteOnBlack : Attribute());
  }
}

void TextMessageBox::DrawProgressBar() const {
  // A length that divides 100, or nearly, makes every block stand for the same share.
  const size_t room = width - 2;
  size_t length = room;
  while (kComplete % length > 2) --length;
  const size_t share = kComplete / length;
  const size_t blocks = percentage_ == kComplete ? room : std::min((percentage_ + share - 1) / share, room);
  DrawString(column + 1, row + height - 2, std::u16string(blocks, BLOCKELEMENT_FULL_BLOCK), background | EFI_CYAN);
  DrawAlignedString(column, column + width, row + height - 3, TextAlignment::kCenter, Format(u"%d%%", percentage_),
                    Attribute());
  DrawAlignedString(column + 1, column + width - 1, row + height - 1, TextAlignment::kCenter, legend_, Attribute());
}

EFI_STATUS TextMessageBox::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  switch (action.Code()) {
    case BROWSER_ACTION_LEFT:
      if (selected_ != 0) --selected_;
      return Draw();
    case BROWSER_ACTION_RIGHT:
      if (selected_ + 1u < buttons_.size()) ++selected_;
      return Draw();
    case BROWSER_ACTION_SELECT:
      if (style_ != MESSAGE_BOX_NO_BUTTONS) Report({.kind = CONTROL_EVENT_CHOICE, .choice = selected_});
      break;
    case BROWSER_ACTION_ESCAPE:
      selected_ = kMessageBoxDeclined;
      Report({.kind = CONTROL_EVENT_CHOICE, .choice = selected_});
      action.Clear();
      break;
    default: break;
  }
  return EFI_SUCCESS;
}

std::optional<uint8_t> RunMessageBoxModal(TextMessageBox& box,
                                          const std::function<bool(const TextKeyRecord&)>& endsBox) {
  std::optional<uint8_t> chosen;
  box.SetCallback([&](TextObject&, const ControlCallbackRecord* button) { chosen = button->choice; });
  for (TextInputReader reader; !chosen;) {
    box.Draw();
    TEXT_ACTION& action = reader.WaitForKey();
    box.HandleAction(action);
    if (endsBox && action.IsKey() && endsBox(action.key)) {
      chosen.reset();
      break;
    }
  }
  box.SetCallback(nullptr);
  return chosen;
}

uint8_t ShowDescriptorMessageBox(const MessageBoxDescriptor& descriptor, uint8_t style) {
  TextMessageBox box(descriptor);
  box.SetButtonStyle(style);
  return RunMessageBoxModal(box).value_or(kMessageBoxNotShown);
}
