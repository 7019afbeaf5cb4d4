#include "textui/popups/menu_list.h"

#include "engine/browser/questions.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/string_images.h"
#include "platform/base/allocation.h"
#include "platform/base/status.h"
#include "textui/input/keys.h"
#include "textui/screen/boxes.h"
#include "textui/screen/text.h"

EFI_STATUS TextMenuList::Initialize(const ControlRecord& question) {
  RETURN_IF_ERROR(TextPopupBase::Initialize(question));
  record.help = IfrGetHelpToken(record.opcode);
  const ControlOptionList list = GetControlOptionList(record);
  handle_ = list.handle;
  items_.clear();
  for (const ControlOption& option : list.options) items_.push_back({.token = option.token});
  LayoutMenuList(IfrGetPromptToken(record.opcode));
  return EFI_SUCCESS;
}

EFI_STATUS TextMenuList::SetMenuItems(const MenuListContent& content) {
  if (!TryReserve(items_, content.items.size())) return EFI_OUT_OF_RESOURCES;
  framed = true;
  record.handle = handle_ = content.handle;
  items_ = content.items;
  const bool hasFooter = content.footer != 0 && content.footer != kInvalidStringToken;
  footer = hasFooter ? FindHiiString(handle_, content.footer) : std::nullopt;
  LayoutMenuList(content.title ? content.title : kInvalidStringToken);
  return EFI_SUCCESS;
}

void TextMenuList::LayoutMenuList(uint16_t titleToken) {
  visibleCount_ = std::ranges::find_if(items_, &PostMenuItem::IsHidden) - items_.begin();
  width = 0;
  for (const PostMenuItem& item : std::span(items_).first(visibleCount_)) {
    width = std::max(width, GetHiiStringColumns(handle_, item.token));
  }
  width = std::min(width, Remaining(ScreenColumns, 6));

  LoadTitle(record.handle, titleToken);
  if (title) {
    title->resize(CharsFittingWidth(*title, Remaining(ScreenColumns, 12)));
    width = std::max(width, TextColumns(*title) + 7);
  }
  if (footer) {
    for (const std::u16string_view line : SplitLines(*footer)) width = std::max(width, TextColumns(line) + 4);
  }
  height = std::min(visibleCount_ + 2, std::max<size_t>(Remaining(ScreenRows, 10), 3));
  width += 4 + HasScrollBar();
  selected_ = top_ = 0;
  TakePopupColors();

  if (!savedScreen_) savedScreen_ = SaveScreenBuffer();
  // A list that has shrunk must not leave its old edges behind. Without a copy of the screen they stay until the
  // screen is drawn again.
  if (!savedScreen_) return;
  if (ActiveScreenBuffer != *savedScreen_) AddAllDirtyRows();
  ActiveScreenBuffer = *savedScreen_;
}

bool TextMenuList::Select(size_t index) {
  if (index >= visibleCount_ || (framed && !items_[index].IsSelectable())) return false;
  selected_ = index;
  return true;
}

bool TextMenuList::MoveSelection(bool up) {
  for (size_t distance = 1; distance <= visibleCount_; ++distance) {
    if (Select((selected_ + (up ? visibleCount_ - distance : distance)) % visibleCount_)) return true;
  }
  return false;
}

// A step scrolls by one row; after a jump the selection stands at the top, where there are entries enough below it.
void TextMenuList::ScrollToSelection() {
  const size_t end = top_ + ShownRows();
  const bool jumped = selected_ > end && selected_ + ShownRows() <= visibleCount_;
  if (selected_ < top_ || jumped) {
    top_ = selected_;
  } else if (selected_ >= end) {
    top_ = selected_ + 1 - ShownRows();
  }
}

EFI_STATUS TextMenuList::OnDraw() {
  TextPopupBase::Draw();
  if (HasScrollBar()) {
    ScrollToSelection();
    DrawScrollBar();
  }
  for (size_t index = top_; index < std::min(top_ + ShownRows(), visibleCount_); ++index) DrawEntry(index);
  AddDirtyPopupRows();
  return EFI_SUCCESS;
}

void TextMenuList::DrawScrollBar() const {
  const size_t rows = ShownRows();
  const size_t thumbStart = rows * top_ / visibleCount_ + 1;
  const size_t thumbEnd = rows * (top_ + rows - 1) / visibleCount_ + 1;
  for (size_t at = 0; at < rows; ++at) {
    char16_t piece = at >= thumbStart && at < thumbEnd ? BLOCKELEMENT_FULL_BLOCK : BLOCKELEMENT_LIGHT_SHADE;
    if (at == 0) piece = GEOMETRICSHAPE_UP_TRIANGLE;
    if (at == rows - 1) piece = GEOMETRICSHAPE_DOWN_TRIANGLE;
    DrawString(column + width - 2, row + 1 + at, {&piece, 1}, Attribute());
  }
}

void TextMenuList::DrawEntry(size_t index) const {
  const PostMenuItem& item = items_[index];
  const size_t onRow = row + 1 + index - top_;
  if (framed && item.token == PostMenuItem::kSeparatorToken) {
    if (!HasScrollBar()) return DrawBoxSeparator(column, onRow, width);
    return DrawString(column, onRow, BOXDRAW_VERTICAL_RIGHT + std::u16string(width - 3, BOXDRAW_HORIZONTAL),
                      kKeepAttribute);
  }
  uint8_t attribute = index == selected_ ? kWhiteOnBlack : Attribute();
  if (item.kind == POST_MENU_ITEM_DISABLED) attribute = background | EFI_LIGHTGRAY;
  DrawString(column + 2, onRow, CutToWidth(LoadHiiString(handle_, item.token), width - 4 - HasScrollBar()), attribute);
}

EFI_STATUS TextMenuList::OnAction(TEXT_ACTION& action) {
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  const size_t page = Remaining(ShownRows(), 1);
  switch (const BROWSER_ACTION code = action.Code()) {
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN: MoveSelection(code == BROWSER_ACTION_UP); break;
    case BROWSER_ACTION_PAGE_UP:
      if (!framed) Select(Remaining(selected_, page));
      break;
    case BROWSER_ACTION_PAGE_DOWN:
      if (!framed) Select(std::min(selected_ + page, visibleCount_ - 1));
      break;
    case BROWSER_ACTION_SELECT:
      if (selected_ < visibleCount_) ReportChoice(selected_);
      break;
    case BROWSER_ACTION_ESCAPE: Report(nullptr); break;
    default: HandleHotKey(action.key);
  }
  return EFI_SUCCESS;
}

void TextMenuList::HandleHotKey(const TextKeyRecord& key) {
  for (size_t distance = 0; distance < items_.size(); ++distance) {
    const size_t index = (selected_ + distance) % items_.size();
    const PostMenuItem& item = items_[index];
    const bool hasKey = item.hotKey.scanCode || item.hotKey.unicodeChar || item.hotKey.shiftState;
    if (!hasKey || !KeyMatches(key, item.hotKey)) continue;
    if (item.kind == POST_MENU_ITEM_HIDDEN || Select(index)) return ReportChoice(index);
  }
}

void TextMenuList::ReportChoice(size_t index) {
  Report({.kind = CONTROL_EVENT_CHOICE, .choice = static_cast<uint16_t>(index)});
}
