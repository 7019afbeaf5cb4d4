// The centred box of every text-mode popup.
#pragma once

#include <optional>
#include <string>

#include "textui/objects/control_base.h"
#include "textui/screen/screen_buffer.h"

class TextPopupBase : public TextClass<TextPopupBase, TextControlBase> {
 public:
  // Columns that a popup too wide for the screen leaves free.
  static constexpr size_t kScreenMargin = 10;

  EFI_STATUS SetFocus(bool focus) override { return EFI_SUCCESS; }

  // Centres the popup anew. Its owner sets the size.
  EFI_STATUS OnDraw();

  // The rows that OnDraw may have touched: shadow, title bar and footer included.
  void AddDirtyPopupRows() const;
  void TakePopupColors();
  void LoadTitle(EFI_HII_HANDLE handle, uint16_t token);

  std::optional<std::u16string> title;
  bool outline = false;
  // A framed popup has a title bar above it and its footer below, a plain one a shadow and the title in its border.
  bool framed = false;
  std::optional<std::u16string> footer;

 protected:
  void DrawPopupTitle(std::u16string_view text, size_t onRow) const;

 private:
  void DrawFrames() const;
  size_t TitleRows() const;
  size_t FooterRows() const;
};
