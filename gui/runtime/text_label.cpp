/*
 * Holds the text and its look, and leaves line breaking and drawing to a CTextBox. FormatForWidth
 * gives the box and line mode used for sizing; PlacedFormat adds alignment and caret for painting.
 * SetText alone resizes the element, so font, padding and spacing must be set before it if they
 * are to count in an automatic size.
 */
#include "gui/runtime/text_label.h"

#include "gfx/typeface.h"
#include "gui/runtime/fonts.h"

namespace {

// Room below the last line of a label that sizes itself.
constexpr int32_t kAutoHeightSlack = 4;
// The glow's blur radius and its shift are its size less this.
constexpr int32_t kGlowInset = 2;

}  // namespace

void CTextLabel::SetText(std::u16string_view text) {
  if (text.empty() && source_.empty()) return;
  if (text != source_) {
    source_ = text;
    box_.SetText(source_);
    GetElement()->Invalidate();
  }
  // Runs for an unchanged text too, so setting the same text again fits the element to a new font
  // or padding.
  SizeToText();
}

void CTextLabel::SetLineSpacing(float factor, float extra) {
  Update(spacingFactor_, factor);
  Update(spacingExtra_, extra);
}

void CTextLabel::SetGlow(int32_t size, gfx::Color color) {
  Update(glowSize_, size);
  Update(glowColor_, color);
}

gfx::Paint CTextLabel::TextPaint() const {
  gfx::Paint paint{.color = GetElement()->GetForegroundColor(), .antiAlias = true, .typeface = FindGuiFont(font_)};
  // A size of zero or less leaves the default of gfx::Paint.
  if (fontSize_ > 0) paint.textSize = fontSize_;
  return paint;
}

void CTextLabel::SizeToText() {
  CElement& element = *GetElement();
  const bool sizesHeight = element.IsAutoSize() || element.IsAutoHeight();
  // Automatic height wins over automatic width when both are set; only IsAutoSize asks for both
  // dimensions.
  const bool sizesWidth = element.IsAutoSize() || (element.IsAutoWidth() && !sizesHeight);
  const int32_t glow = element.GetOwnerPaintFlag1() ? 2 * glowSize_ : 0;
  const int32_t textWidth = sizesWidth ? GetTextWidth() : 0;

  if (sizesHeight) {
    // A label that takes the width of its text breaks only at newlines.
    CTextBox::Format format = FormatForWidth(element.GetWidth());
    // MeasureText drops the fraction of a pixel, so without the extra one the last word could
    // wrap.
    if (sizesWidth) format.box.right = format.box.left + static_cast<float>(textWidth + 1);
    // Two lines at font size 18 with the default spacing are 44 high; with a vertical padding of 5
    // and no glow the element becomes 44 + 10 + 4 = 58.
    element.SetHeight(static_cast<int32_t>(box_.GetBounds(format, TextPaint())) + 2 * padding_.y + kAutoHeightSlack +
                      glow);
  }
  if (sizesWidth) element.SetWidth(2 * padding_.x + textWidth - rightInset_ + glow);
}

CTextBox::Format CTextLabel::FormatForWidth(int32_t width) const {
  const LineMode wrapping = wordBreaking_ ? LineMode::kWrapWords : LineMode::kWrapCharacters;
  const LineMode cutting = wordBreaking_ ? LineMode::kCutAtWord : LineMode::kCutAtCharacter;
  // The offset moves both sides, so the room stays the same. Width 200, padding 10, offset 30 and
  // inset 5 give a box from 40 to 215, which is 175 wide.
  return {.box = {padding_.x + leftOffset_, padding_.y, leftOffset_ + width - padding_.x - rightInset_,
                  GetElement()->GetHeight() - padding_.y},
          .mode = multiLine_ ? wrapping : cutting,
          .spacingFactor = spacingFactor_,
          .spacingExtra = spacingExtra_};
}

CTextBox::Format CTextLabel::PlacedFormat() const {
  const int32_t width = GetElement()->GetWidth();
  CTextBox::Format format = FormatForWidth(width);
  format.verticalAlign = verticalMode_;
  format.horizontalAlign = horizontalMode_;
  // Centring goes by the middle of the element, not of the box. For right alignment, an offset can
  // push the box beyond the element, as with 215 above, and the line then ends at the element's
  // width of 200.
  format.anchorX = horizontalMode_ == gfx::TextAlign::kCenter ? static_cast<float>(width / 2)
                                                              : std::min(format.box.right, static_cast<float>(width));
  if (caretShown_) format.caret = caretIndex_;
  return format;
}

std::u16string CTextLabel::ShownText() const {
  const std::u16string& text = box_.GetText();
  // The caret index counts in the full text, so a label that shows its caret is not shortened.
  if (!elided_ || multiLine_ || caretShown_) return text;
  const gfx::Paint paint = TextPaint();
  const float room = PlacedFormat().box.Width();
  if (static_cast<float>(MeasureText(text, paint)) <= room) return text;
  static constexpr std::u16string_view kMark = u"...";
  const float left = room - static_cast<float>(MeasureText(kMark, paint));
  // With room 100, a mark of 12 and 10-pixel glyphs, 88 are left: nine glyphs are counted, and the
  // loop below takes that back to eight. With no room beside the mark, only the mark is shown.
  size_t length = left > 0 ? CountCharsInWidth(text, paint, left) : 0;
  // The glyph that reaches the edge is counted, so it goes too, and so do the spaces before the mark.
  while (length > 0 && static_cast<float>(MeasureText(std::u16string_view(text).substr(0, length), paint)) > left) {
    --length;
  }
  while (length > 0 && text[length - 1] == u' ') --length;
  return text.substr(0, length) + std::u16string(kMark);
}

void CTextLabel::Paint(gfx::Canvas& canvas) {
  gfx::Paint paint = TextPaint();
  paint.blur = {textBlurRadius_, GetElement()->GetTextBlurStyle()};
  if (box_.GetText().empty()) return PaintCaret(canvas, paint);

  const CTextBox::Format format = PlacedFormat();
  const std::u16string shown = ShownText();
  CTextBox elided;
  const CTextBox* box = &box_;
  if (shown.size() != box_.GetText().size()) {
    // Drawn without the colour escapes of the source, which the cut may have split.
    elided.SetText(shown);
    box = &elided;
  }
  // The glow goes first so that the text lies on top of it.
  if (GetElement()->GetOwnerPaintFlag1()) PaintGlow(canvas, format, *box);
  box->Draw(canvas, format, paint);
}

void CTextLabel::PaintGlow(gfx::Canvas& canvas, CTextBox::Format format, const CTextBox& box) const {
  const int32_t reach = glowSize_ - kGlowInset;
  gfx::Paint paint = TextPaint();
  paint.color = glowColor_;
  paint.blur.radius = reach;
  // Colour escapes would otherwise replace the glow colour. The format is a copy, so the caller's
  // text keeps its colours.
  format.usesColors = false;
  canvas.Save();
  canvas.Translate(static_cast<float>(reach), static_cast<float>(reach));
  box.Draw(canvas, format, paint);
  canvas.Restore();
}

// Where the first character would stand.
void CTextLabel::PaintCaret(gfx::Canvas& canvas, const gfx::Paint& paint) const {
  if (!caretShown_) return;
  const CTextBox::Format format = PlacedFormat();
  // Follows CTextBox's vertical placing for a single line, since Draw returns at once for an empty
  // text.
  const float spare = format.box.Height() - format.LineHeight(paint);
  float top = format.box.top;
  if (verticalMode_ != VerticalTextAlign::kTop) top += verticalMode_ == VerticalTextAlign::kCenter ? spare / 2 : spare;
  CTextBox::DrawCaret(canvas, {format.box.left, top - gfx::Typeface::Of(paint).Metrics(paint.textSize).ascent}, paint);
}
