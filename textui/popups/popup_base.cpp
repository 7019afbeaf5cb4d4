#include "textui/popups/popup_base.h"

#include "engine/hooks/hooks.h"
#include "engine/strings/hii_strings.h"
#include "textui/screen/boxes.h"
#include "textui/screen/text.h"

EFI_STATUS TextPopupBase::OnDraw() {
  if (width > ScreenColumns) width = Remaining(ScreenColumns, kScreenMargin);
  column = CenteredStart(ScreenColumns, width);
  row = std::max(CenteredStart(ScreenRows, height), TitleRows());
  if (framed) {
    DrawFrames();
  } else {
    DrawShadowBox(column, row, width, height, Attribute(), outline, true);
    if (title) DrawPopupTitle(*title, row);
  }
  return EFI_SUCCESS;
}

size_t TextPopupBase::TitleRows() const { return framed && title ? 2 : 0; }

size_t TextPopupBase::FooterRows() const { return framed && footer ? SplitLines(*footer).size() + 1 : 0; }

void TextPopupBase::DrawFrames() const {
  const size_t top = row - TitleRows();
  DrawShadowBox(column, top, width, TitleRows() + height + FooterRows(), Attribute(), true, false);
  if (title) {
    DrawBoxSeparator(column, row, width);
    DrawPopupTitle(*title, row - 1);
  }
  if (!footer) return;
  size_t footerRow = row + height;
  DrawBoxSeparator(column, footerRow - 1, width);
  for (const std::u16string_view line : SplitLines(*footer)) {
    DrawPopupTitle(ShortenText(line, Remaining(width, 2), Remaining(width, 5)), footerRow++);
  }
}

void TextPopupBase::DrawPopupTitle(std::u16string_view text, size_t onRow) const {
  const uint8_t code = record.opcode.Code();
  const bool plain = record.kind == CONTROL_KIND_ONE_OF || code == EFI_IFR_STRING_OP || code == EFI_IFR_REF_OP;
  const std::u16string shown = plain ? StripEscapeSequences(text) : std::u16string(text);
  if (code == EFI_IFR_PASSWORD_OP || code == EFI_IFR_STRING_OP) {
    const size_t lines = width ? (shown.size() + width - 1) / width : 0;
    return DrawWrappedText(column + 2, onRow, Remaining(width, 3), lines, shown, kKeepAttribute);
  }
  DrawAlignedString(0, ScreenColumns, onRow, TextAlignment::kCenter,
                    u' ' + ShortenText(shown, width, Remaining(width, 7)) + u' ', kKeepAttribute);
}

void TextPopupBase::AddDirtyPopupRows() const {
  AddDirtyRows(Remaining(row, TitleRows()), row + height + FooterRows());
}

void TextPopupBase::TakePopupColors() {
  const ControlColors colors = HookGetControlColors();
  foreground = colors.popupForeground;
  background = colors.popupBackground;
  outline = true;
}

void TextPopupBase::LoadTitle(EFI_HII_HANDLE handle, uint16_t token) {
  title = token == kInvalidStringToken ? std::nullopt : FindHiiString(handle, token);
}
