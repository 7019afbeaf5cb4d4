#include "gui/pages/styles.h"

#include <algorithm>

namespace {

constexpr uint32_t kActiveFrame = 0xCC1CECFE;
// A colour of 0 would keep the one that is showing.
constexpr uint32_t kClear = 0x00000001;
constexpr uint8_t kDimmerAlpha = 70;
constexpr int32_t kFieldTextInset = 10;

ItemStyle FieldStyle(int32_t fontSize) {
  return {{PROP_FONT_SIZE, fontSize},
          {PROP_TEXT_ALIGN, TEXT_VALIGN_CENTER},
          {PROP_LABEL_X, kFieldTextInset},
          {PROP_TEXT_COLOR, theme::kText},
          {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
          {PROP_HOVER_TEXT_COLOR, theme::kText},
          {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
          {PROP_DISABLED_TEXT_COLOR, theme::kTextDisabled},
          {PROP_PAINT_SHADOW, false},
          {PROP_FRAME_COLOR, theme::kBorder},
          {PROP_FOCUS_FRAME_COLOR, theme::kAccent},
          {PROP_HOVER_FRAME_COLOR, theme::kTextMuted},
          {PROP_HOVER_FOCUS_FRAME_COLOR, theme::kAccent},
          {PROP_DISABLED_FRAME_COLOR, theme::kRaised},
          {PROP_FILL_COLOR, theme::kBackdrop},
          {PROP_FOCUS_FILL_COLOR, theme::kBackdrop},
          {PROP_HOVER_FILL_COLOR, theme::kBackdrop},
          {PROP_HOVER_FOCUS_FILL_COLOR, theme::kBackdrop},
          {PROP_DISABLED_FILL_COLOR, theme::kBackground}};
}

ItemStyle OptionRowStyle() {
  return {{PROP_ROW_TEXT_COLOR, theme::kText},
          {PROP_ROW_FOCUS_TEXT_COLOR, theme::kAccent},
          {PROP_ROW_HOVER_TEXT_COLOR, theme::kAccent},
          {PROP_ROW_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
          {PROP_ROW_FOCUS_BACKGROUND_COLOR, theme::kFocusFill},
          {PROP_ROW_HOVER_BACKGROUND_COLOR, theme::kRaised},
          {PROP_ROW_HOVER_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}};
}

}  // namespace

ItemStyle Fill(uint32_t color) { return {{PROP_BACKGROUND_COLOR, color}}; }

ItemStyle Picture(uint16_t pictureId) { return {{PROP_IMAGE_ID, pictureId}}; }

ItemStyle TextStyle(int32_t fontSize, uint32_t color) {
  return {{PROP_FONT_SIZE, fontSize},
          {PROP_TEXT_VALIGN, TEXT_VALIGN_CENTER},
          {PROP_TEXT_COLOR, color},
          {PROP_DISABLED_TEXT_COLOR, theme::kTextDisabled}};
}

ItemStyle Wrapped(int32_t x, int32_t y, int32_t width) {
  return At(x, y) + ItemStyle{{PROP_WIDTH, width}, {PROP_AUTO_HEIGHT, true}, {PROP_TEXT_VALIGN, TEXT_VALIGN_TOP}};
}

ItemStyle DialogButtonStyle() {
  return TextStyle(14) + ItemStyle{{PROP_TEXT_ALIGN, TEXT_ALIGN_CENTER},
                                   {PROP_FOCUS_TEXT_COLOR, theme::kTextOnAccent},
                                   {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kTextOnAccent},
                                   {PROP_DISABLED_TEXT_COLOR, theme::kControlDisabled},
                                   {PROP_PAINT_FILL, true},
                                   {PROP_PAINT_FRAME, true},
                                   {PROP_PAINT_SHADOW, true},
                                   {PROP_FRAME_COLOR, theme::kText},
                                   {PROP_FOCUS_FRAME_COLOR, kActiveFrame},
                                   {PROP_HOVER_FRAME_COLOR, kActiveFrame},
                                   {PROP_HOVER_FOCUS_FRAME_COLOR, kActiveFrame},
                                   {PROP_DISABLED_FRAME_COLOR, theme::kControlDisabled},
                                   {PROP_FILL_COLOR, kClear},
                                   {PROP_HOVER_FILL_COLOR, kClear},
                                   {PROP_DISABLED_FILL_COLOR, kClear},
                                   {PROP_FOCUS_FILL_COLOR, kActiveFrame},
                                   {PROP_HOVER_FOCUS_FILL_COLOR, kActiveFrame}};
}

ItemStyle ToolbarButtonStyle(uint16_t icon, uint16_t activeIcon) {
  const ItemStyle text = Sized(120, 26) + TextStyle(13, theme::kTextMuted) +
                         ItemStyle{{PROP_TEXT_AUTO_SIZE, true},
                                   {PROP_REPORT_HOVER, true},
                                   {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                                   {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                                   {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
                                   // Named, or a button restyled while it has the focus keeps the focus fill.
                                   {PROP_BACKGROUND_COLOR, kClear},
                                   {PROP_HOVER_BACKGROUND_COLOR, kClear},
                                   {PROP_FOCUS_BACKGROUND_COLOR, theme::kFocusFill},
                                   {PROP_HOVER_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}};
  return icon ? text + IconStyle(18, icon, activeIcon) : text;
}

ItemStyle IconStyle(int32_t size, uint16_t icon, uint16_t activeIcon) {
  return {{PROP_ICON_PLACEMENT, ICON_LEFT}, {PROP_ICON_SIZE, size},           {PROP_ICON_ID, icon},
          {PROP_FOCUS_ICON_ID, activeIcon}, {PROP_HOVER_ICON_ID, activeIcon}, {PROP_HOVER_FOCUS_ICON_ID, activeIcon}};
}

ItemStyle PictureButtonStyle(const ButtonPictures& pictures) {
  return {{PROP_HOVER_IMAGE_FILE, pictures.hover},
          {PROP_FOCUS_IMAGE_FILE, pictures.focus},
          {PROP_HOVER_FOCUS_IMAGE_FILE, pictures.focus},
          {PROP_IMAGE_FILE, pictures.normal}};
}

ItemStyle PanelHeading(int32_t x, int32_t y, int32_t width) {
  return At(x, y, width, 26) + TextStyle(17, theme::kAccent);
}

ItemStyle PanelLine(int32_t x, int32_t y, int32_t width) { return At(x, y, width, 22) + TextStyle(15); }

std::u16string OneKeyALine(std::u16string_view legend) {
  constexpr std::u16string_view kKeyGap = u"   ";
  constexpr std::u16string_view kLineBreak = u"\r\n";
  std::u16string lines;
  while (!legend.empty()) {
    const size_t end = std::min(legend.find(kKeyGap), legend.find(kLineBreak));
    std::u16string_view key = legend.substr(0, end);
    key.remove_prefix(std::min(key.find_first_not_of(u' '), key.size()));
    key = key.substr(0, key.find_last_not_of(u' ') + 1);
    if (!key.empty()) lines.append(lines.empty() ? u"" : kLineBreak).append(key);
    if (end == std::u16string_view::npos) break;
    legend.remove_prefix(end + (legend.substr(end).starts_with(kLineBreak) ? kLineBreak.size() : kKeyGap.size()));
  }
  return lines;
}

ItemStyle ClockStyle() {
  return {{PROP_TEXT_COLOR, theme::kText},
          {PROP_HOVER_TEXT_COLOR, theme::kAccent},
          {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
          // Out of focus the panel is the top bar's own colour; with the focus it is marked like a row.
          {PROP_FILL_COLOR, theme::kBackdrop},
          {PROP_FRAME_COLOR, theme::kBackdrop},
          {PROP_FOCUS_FILL_COLOR, theme::kFocusFill},
          {PROP_FOCUS_FRAME_COLOR, theme::kAccent}};
}

ItemStyle RowButtonStyle(int32_t fontSize) {
  return TextStyle(fontSize) + ItemStyle{{PROP_LABEL_X, kFieldTextInset},
                                         {PROP_FOCUS_TEXT_COLOR, theme::kText},
                                         {PROP_HOVER_TEXT_COLOR, theme::kText},
                                         {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kText},
                                         {PROP_BACKGROUND_COLOR, theme::kPanel},
                                         {PROP_HOVER_BACKGROUND_COLOR, theme::kRaised},
                                         {PROP_FOCUS_BACKGROUND_COLOR, theme::kFocusFill},
                                         {PROP_HOVER_FOCUS_BACKGROUND_COLOR, theme::kFocusFill}};
}

ItemStyle ChosenRowButtonStyle(int32_t fontSize) {
  return RowButtonStyle(fontSize) + ItemStyle{{PROP_TEXT_COLOR, theme::kAccent},
                                              {PROP_FOCUS_TEXT_COLOR, theme::kAccent},
                                              {PROP_HOVER_TEXT_COLOR, theme::kAccent},
                                              {PROP_HOVER_FOCUS_TEXT_COLOR, theme::kAccent},
                                              {PROP_BACKGROUND_COLOR, theme::kRaised}};
}

ItemStyle EditBoxStyle(int32_t fontSize) { return FieldStyle(fontSize); }

ItemStyle DropDownStyle(int32_t fontSize) {
  return FieldStyle(fontSize) + OptionRowStyle() +
         ItemStyle{{PROP_FOCUSABLE, true}, {PROP_LIST_FOCUS_TEXT_COLOR, theme::kAccent}};
}

ItemStyle OptionListStyle() {
  return OptionRowStyle() + ItemStyle{{PROP_FONT_SIZE, 14},
                                      {PROP_LIST_AUTO_HEIGHT, true},
                                      {PROP_PAINT_FILL, false},
                                      {PROP_PAINT_FRAME, false},
                                      {PROP_PAINT_SHADOW, false}};
}

ItemStyle DimmerStyle() { return FullScreen() + Fill(0xFF000000) + ItemStyle{{PROP_ALPHA, kDimmerAlpha}}; }

ItemStyle DialogBandStyle(int32_t top, int32_t height) {
  return At(0, top, kDesignWidth, height) + Fill(theme::kPanel);
}

ItemStyle DialogEdgeStyle(int32_t top) { return At(0, top - 2, kDesignWidth, 2) + Fill(theme::kAccent); }
