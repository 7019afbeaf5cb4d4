// The control that shows a text, in its element's foreground colour (which is also what gives the element its layer).
// The element's first owner-paint flag adds a glow.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/runtime/control.h"
#include "gui/runtime/element.h"
#include "gui/runtime/text_box.h"

class CTextLabel : public CControl {
 public:
  explicit CTextLabel(CElement* parent) : CControl(parent) {}

  // Copies the text, and sizes the element as its auto-size flags ask. The other setters only repaint.
  void SetText(std::u16string_view text);
  const std::u16string& GetText() const { return source_; }
  // Of the whole text on one line.
  int32_t GetTextWidth() const { return MeasureText(box_.GetText(), TextPaint()); }
  // The font and size, for measuring other texts.
  gfx::Paint TextPaint() const;

  int32_t GetFontSize() const { return fontSize_; }
  void SetFontSize(int32_t pixels) { Update(fontSize_, pixels); }
  // One of the GUI's font files; none, or an unknown one, means the first.
  void SetFont(const std::optional<EFI_GUID>& font) { Update(font_, font); }

  void SetHorizontalMode(gfx::TextAlign mode) { Update(horizontalMode_, mode); }
  void SetVerticalMode(VerticalTextAlign mode) { Update(verticalMode_, mode); }
  void SetMultiLine(bool on) { Update(multiLine_, on); }
  void SetWordBreaking(bool on) { Update(wordBreaking_, on); }
  // A single line too wide for the label ends in "..." where it is cut.
  void SetElided(bool on) { Update(elided_, on); }
  // What a paint shows: the text, or its elided form.
  std::u16string ShownText() const;
  // A line is font size * factor + extra pixels high.
  void SetLineSpacing(float factor, float extra);

  void SetPadding(int32_t x, int32_t y) { Update(padding_, gfx::Point{x, y}); }
  int32_t GetLeftOffset() const { return leftOffset_; }
  void SetLeftOffset(int32_t offset) { Update(leftOffset_, offset); }
  int32_t GetRightInset() const { return rightInset_; }
  void SetRightInset(int32_t inset) { Update(rightInset_, inset); }

  // Blurs the text itself; 0 for none.
  void SetTextBlur(int32_t radius) { Update(textBlurRadius_, radius); }
  void SetGlow(int32_t size, gfx::Color color);

  bool IsCaretShown() const { return caretShown_; }
  void SetCaretShown(bool shown) { Update(caretShown_, shown); }
  size_t GetCaretIndex() const { return caretIndex_; }
  void SetCaretIndex(size_t index) { Update(caretIndex_, index); }

  void Paint(gfx::Canvas& canvas) override;

 private:
  template <typename T>
  void Update(T& field, const T& value) {
    if (field == value) return;
    field = value;
    GetElement()->Invalidate();
  }

  void SizeToText();
  CTextBox::Format FormatForWidth(int32_t width) const;
  CTextBox::Format PlacedFormat() const;
  void PaintGlow(gfx::Canvas& canvas, CTextBox::Format format, const CTextBox& box) const;
  void PaintCaret(gfx::Canvas& canvas, const gfx::Paint& paint) const;

  std::u16string source_;
  CTextBox box_;
  std::optional<EFI_GUID> font_;
  int32_t fontSize_ = 18;
  gfx::TextAlign horizontalMode_ = gfx::TextAlign::kLeft;
  VerticalTextAlign verticalMode_ = VerticalTextAlign::kTop;
  bool multiLine_ = true;
  bool wordBreaking_ = true;
  bool elided_ = false;
  float spacingFactor_ = 1;
  float spacingExtra_ = 4;
  gfx::Point padding_;
  int32_t leftOffset_ = 0;
  int32_t rightInset_ = 0;
  int32_t textBlurRadius_ = 0;
  int32_t glowSize_ = 4;
  gfx::Color glowColor_ = gfx::kBlack;
  bool caretShown_ = false;
  size_t caretIndex_ = 0;
};
