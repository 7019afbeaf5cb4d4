#include "gui/pages/dialogs/dialog_frame.h"

#include <algorithm>
#include <utility>

#include "generated/strings.h"
#include "gui/binding/page_display.h"
#include "gui/pages/styles.h"
#include "textui/screen/text.h"

namespace {

constexpr int32_t kButtonWidth = 130;
constexpr int32_t kButtonHeight = 35;
constexpr int32_t kButtonPitch = 140;

void AppendButton(ItemNode& dialog, DIALOG_ITEM id, ItemBinding binding, int32_t x, int32_t y) {
  AppendItem(dialog, WIDGET_BUTTON, std::move(binding), At(x, y, kButtonWidth, kButtonHeight) + DialogButtonStyle(),
             id);
}

void AppendText(ItemNode& dialog, std::u16string text, const ItemStyle& style) {
  AppendItem(dialog, WIDGET_TEXT, ItemBinding{.text = std::move(text)}, style);
}

}  // namespace

std::unique_ptr<ItemNode> BuildDialogFrame(ItemActivationHandler cancel, int32_t bandHeight) {
  return BuildItemTree({
      {kUnnamed, kNoParent, WIDGET_POPUP_PAGE, PageBinding{.cancel = std::move(cancel)}, FullScreen()},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DimmerStyle()},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DialogBandStyle(kDialogTop, bandHeight)},
      {kUnnamed, kNoParent, WIDGET_IMAGE, {}, DialogEdgeStyle(kDialogTop)},
  });
}

std::unique_ptr<ItemNode> BuildConfirmDialog(Question question) {
  constexpr int32_t kButtonY = 534;
  constexpr int32_t kLoneButtonX = 480;
  constexpr int32_t kFirstButtonX = 520;

  // Esc declines: a dialog over a page other than the current one goes back to that page, not to the current one.
  std::unique_ptr<ItemNode> dialog = BuildDialogFrame(question.decline ? question.decline : ClosePopupPage);
  dialog->hidesKeyboard = true;
  AppendText(*dialog, std::move(question.title), TextStyle(18) + Wrapped(225, 239, 600));
  AppendText(*dialog, std::move(question.message), TextStyle(14) + Wrapped(225, 279, 600));

  const bool alone = question.buttons == DialogButtons::kOk;
  const bool yesNo = question.buttons == DialogButtons::kYesNo;
  AppendButton(*dialog, DIALOG_OK, {yesNo ? STR_YES : STR_OK, question.accept}, alone ? kLoneButtonX : kFirstButtonX,
               kButtonY);
  if (!alone) {
    AppendButton(*dialog, DIALOG_CANCEL, {yesNo ? STR_NO : STR_CANCEL, question.decline}, kFirstButtonX + kButtonPitch,
                 kButtonY);
  }
  return dialog;
}

std::unique_ptr<ItemNode> BuildPopupListDialog(ListDialog dialog) {
  constexpr int32_t kBandHeight = 410;
  constexpr int32_t kLegendY = 269;
  constexpr int32_t kLegendLineHeight = 18;
  constexpr size_t kMostLegendLines = 4;
  constexpr int32_t kButtonY = 594;

  const int32_t left = (kDesignWidth - dialog.width) / 2;
  const int32_t cancelX = left + dialog.width - kButtonWidth;
  const auto legendLines = static_cast<int32_t>(std::min(SplitLines(dialog.legend).size(), kMostLegendLines));
  const int32_t ruleY = kLegendY + legendLines * kLegendLineHeight;
  const int32_t listY = ruleY + 12;

  std::unique_ptr<ItemNode> page = BuildDialogFrame(ClosePopupPage, kBandHeight);
  page->hidesKeyboard = true;
  AppendText(*page, std::move(dialog.title), TextStyle(18) + Wrapped(left, 239, dialog.width));
  AppendText(*page, std::move(dialog.legend), TextStyle(14, theme::kTextMuted) + Wrapped(left, kLegendY, dialog.width));
  AppendItem(*page, WIDGET_SEPARATOR, {}, At(left, ruleY, dialog.width, 10) + ItemStyle{{PROP_TEXT_COLOR, 0xFF777777}});
  AppendItem(*page, WIDGET_OPTION_LIST, std::move(dialog.list),
             At(left, listY, dialog.width, kButtonY - 16 - listY) + OptionListStyle(), DIALOG_LIST);
  if (dialog.accept) AppendButton(*page, DIALOG_OK, {STR_OK, dialog.accept}, cancelX - kButtonPitch, kButtonY);
  AppendButton(*page, DIALOG_CANCEL, {STR_CANCEL, ClosePopupPage}, cancelX, kButtonY);
  return page;
}
