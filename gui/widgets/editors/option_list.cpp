#include "gui/widgets/editors/option_list.h"

#include <algorithm>

#include "gui/widgets/editors/option_tags.h"
#include "gui/widgets/layouts/list_layout.h"

namespace {

constexpr size_t kMostVisibleRows = 10;
constexpr int32_t kRowIndent = 10;
// The frame and the room around the rows.
constexpr int32_t kFrameRoom = 8;

constexpr ByLook<WIDGET_PROPERTY> kListText = {
    .normal = PROP_LIST_TEXT_COLOR, .focused = PROP_LIST_FOCUS_TEXT_COLOR, .hover = PROP_LIST_HOVER_TEXT_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kListBackground = {.normal = PROP_LIST_BACKGROUND_COLOR,
                                                     .focused = PROP_LIST_FOCUS_BACKGROUND_COLOR,
                                                     .hover = PROP_LIST_HOVER_BACKGROUND_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kRowText = {.normal = PROP_ROW_TEXT_COLOR,
                                              .focused = PROP_ROW_FOCUS_TEXT_COLOR,
                                              .hover = PROP_ROW_HOVER_TEXT_COLOR,
                                              .hoverFocused = PROP_ROW_HOVER_FOCUS_TEXT_COLOR};
constexpr ByLook<WIDGET_PROPERTY> kRowBackground = {.normal = PROP_ROW_BACKGROUND_COLOR,
                                                    .focused = PROP_ROW_FOCUS_BACKGROUND_COLOR,
                                                    .hover = PROP_ROW_HOVER_BACKGROUND_COLOR,
                                                    .hoverFocused = PROP_ROW_HOVER_FOCUS_BACKGROUND_COLOR};
constexpr std::array kRowLooks = {Look::kNormal, Look::kFocused, Look::kHover, Look::kHoverFocused};

}  // namespace

COptionList::COptionList(CElement* parent) : CWidget(parent) {
  scrollView_ = CreateControl<CScrollView>(Inner(), DragAxis::kVertical);
  rowHost_ = CElement::Create(scrollView_->GetElement());
  rowHost_->SetAutoHeight(true);
  AttachLayout<CVerticalListLayout>(rowHost_)->SetOrientation(1);
  scrollView_->SetContent(rowHost_);
  panel_.frame = gfx::kWhite;
  panel_.fill = gfx::kBlack;
  SetPanelPainted(true);
}

void COptionList::ApplyColorProperty(const ItemProperty& property) {
  ReadLookColor(property, kListText, listText_);
  ReadLookColor(property, kListBackground, listBackground_);
  ReadLookColor(property, kRowText, rowText_);
  ReadLookColor(property, kRowBackground, rowBackground_);
  if (property.id == PROP_DISABLED_TEXT_COLOR) style_.text.disabled = property.Color();
}

void COptionList::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    ApplyColorProperty(property);
    if (property.id == PROP_LIST_AUTO_HEIGHT) {
      fitsRows_ = property.Flag();
      rowHost_->SetAutoHeight(fitsRows_);
    }
    if (property.id == PROP_CANCEL_ON_OUTSIDE_CLICK) cancelsOnOutsideClick_ = property.Flag();
  }
  OnWidthChanged();
  OnHeightChanged();
}

void COptionList::SetItemData(WidgetContent content) {
  CWidget::SetItemData(std::move(content));
  const auto* options = std::get_if<OptionListContent>(&content_);
  const size_t count = options ? CountOfferedOptions(*options) : 0;
  hidesStatusRow_ = options && count != options->options.size();
  ResizeRowArray(count);
  for (size_t row = 0; row < count; ++row) FillRow(*rows_[row], options->options[row]);
  highlighted_ = std::min(highlighted_, count ? count - 1 : 0);
  FitToRows();
}

void COptionList::ResizeRowArray(size_t count) {
  // A shorter refill drops the rows that it no longer needs, so that no row can name an option that has gone.
  while (rows_.size() > count) {
    rowHost_->RemoveChild(rows_.back()->GetElement());
    rows_.pop_back();
  }
  while (rows_.size() < count) {
    const size_t index = rows_.size();
    auto* row = CreateControl<COptionItem>(rowHost_, rowHost_->GetWidth());
    WidgetStyle& style = row->Style();
    for (const Look look : kRowLooks) {
      if (const gfx::Color text = rowText_[look] ? rowText_[look] : listText_[look]) style.text[look] = text;
      if (const gfx::Color back = rowBackground_[look] ? rowBackground_[look] : listBackground_[look]) {
        style.background[look] = back;
      }
    }
    if (style_.text.disabled) style.text.disabled = style_.text.disabled;
    style.fontSize = style_.fontSize;
    style.font = style_.font;
    ApplyFont(row->GetLabel(), style);
    row->SetRowCallback([this](size_t chosen) { OnRowChosen(chosen); }, index);
    row->UpdateVisualState();
    rows_.push_back(row);
  }
}

void COptionList::FillRow(COptionItem& row, const OptionEntry& option) {
  row.SetValueKind(VALUE_STRING);
  CElement* labelElement = row.GetLabel()->GetElement();
  labelElement->SetAutoHeight(true);
  labelElement->SetWidth(rowHost_->GetWidth() - kRowIndent);
  labelElement->SetX(kRowIndent);
  const std::u16string text = option.text.value_or(u"");
  if (const std::optional<ColorTag> tag = ParseColorTag(text)) {
    row.SetValue(tag->text);
    if (!tag->text.empty()) {
      row.Style().text.normal = tag->textColor;
      row.Style().background.normal = tag->backgroundColor;
      // Refreshes the row's look without lighting it.
      row.OnFocus();
      row.OnBlur();
    }
  } else {
    row.SetValue(text);
  }
}

size_t COptionList::VisibleRowCount() const { return std::min(kMostVisibleRows, rows_.size()); }

void COptionList::FitToRows() {
  if (!fitsRows_) return;
  int32_t total = 0;
  for (size_t row = 0; row < VisibleRowCount(); ++row) total += rows_[row]->GetElement()->GetHeight();
  // A list without rows takes no room, rather than the height of an earlier fill.
  GetElement()->SetHeight(total > 0 ? total + kFrameRoom : 0);
}

void COptionList::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  const uint64_t* index = std::get_if<uint64_t>(&value_);
  if (!index || valueKind_ != VALUE_OPTION) return;
  chosen_ = *index & 0xFFFF;
  if (chosen_ >= rows_.size()) return;
  if (focused_) {
    Highlight(chosen_);
  } else {
    if (highlighted_ < rows_.size()) rows_[highlighted_]->OnBlur();
    highlighted_ = chosen_;
  }
}

void COptionList::PrepareToOpen() {
  if (rows_.empty()) return;
  // With a colour for it, the list opens on the current option; otherwise on the row that was lit last.
  if (listText_.focused && chosen_ < rows_.size()) {
    if (highlighted_ < rows_.size()) rows_[highlighted_]->OnBlur();
    highlighted_ = chosen_;
  }
  highlighted_ = std::min(highlighted_, rows_.size() - 1);
  Light(rows_[highlighted_]);
  if (const auto request = RequestToReveal(highlighted_)) ScrollChildIntoViewNow(*request);
}

void COptionList::Light(COptionItem* row) {
  litRow_ = row;
  row->OnFocus();
}

void COptionList::Highlight(size_t row) {
  if (row >= rows_.size()) return;
  if (highlighted_ < rows_.size() && highlighted_ != row) rows_[highlighted_]->OnBlur();
  const bool moved = highlighted_ != row;
  highlighted_ = row;
  Light(rows_[row]);
  if (const auto request = RequestToReveal(row)) ScrollChildIntoView(*request);
  if (moved && focused_) ReportLitRow();
}

void COptionList::ReportLitRow() {
  if (GetElement()->IsFocusable() && highlighted_ < rows_.size()) Report({EVENT_ROW_LIT, uint64_t{highlighted_}});
}

std::optional<ScrollRequest> COptionList::RequestToReveal(size_t row) const {
  const CElement* viewport = scrollView_->GetElement();
  const CElement* child = rows_[row]->GetElement();
  const int32_t top = viewport->GetScreenY();
  const int32_t bottom = top + viewport->GetHeight();
  if (child->GetScreenY() < top) {
    return ScrollRequest{rowHost_, child, viewport, 0, Axis::kVertical, ScrollPlacement::kStart};
  }
  if (child->GetScreenY() + child->GetHeight() <= bottom) return std::nullopt;
  // The list moves by whole rows: the row that ends the view when this one is its last comes to the top.
  const size_t first = row + 1 >= VisibleRowCount() ? row + 1 - VisibleRowCount() : 0;
  return ScrollRequest{rowHost_, rows_[first]->GetElement(), viewport, 0, Axis::kVertical, ScrollPlacement::kStart};
}

bool COptionList::HandleKey(BROWSER_ACTION action) {
  if (action == BROWSER_ACTION_NEXT_FIELD || action == BROWSER_ACTION_PREVIOUS_FIELD) return CWidget::HandleKey(action);
  const bool known = action == BROWSER_ACTION_SELECT || action == BROWSER_ACTION_UP || action == BROWSER_ACTION_DOWN ||
                     action == BROWSER_ACTION_PAGE_UP || action == BROWSER_ACTION_PAGE_DOWN ||
                     action == BROWSER_ACTION_HOME || action == BROWSER_ACTION_END || action == BROWSER_ACTION_PLUS ||
                     action == BROWSER_ACTION_MINUS || action == BROWSER_ACTION_ESCAPE;
  if (!known) return false;
  if (rows_.empty()) {
    // Nothing to move through or choose: the keys belong to the page around, and Esc still leaves.
    if (action != BROWSER_ACTION_ESCAPE) return false;
    Cancel();
    return true;
  }
  highlighted_ = std::min(highlighted_, rows_.size() - 1);
  const size_t last = rows_.size() - 1;
  switch (action) {
    case BROWSER_ACTION_SELECT: rows_[highlighted_]->Activate(); break;
    case BROWSER_ACTION_UP: Highlight(highlighted_ == 0 ? 0 : highlighted_ - 1); break;
    case BROWSER_ACTION_DOWN:
      if (highlighted_ < last) Highlight(highlighted_ + 1);
      break;
    case BROWSER_ACTION_PAGE_UP:
      if (!hidesStatusRow_) PageUp();
      break;
    case BROWSER_ACTION_PAGE_DOWN:
      if (!hidesStatusRow_) PageDown();
      break;
    case BROWSER_ACTION_HOME: Highlight(0); break;
    case BROWSER_ACTION_END: Highlight(last); break;
    case BROWSER_ACTION_PLUS: StepTo(highlighted_ == last ? 0 : highlighted_ + 1); break;
    case BROWSER_ACTION_MINUS: StepTo(highlighted_ == 0 ? last : highlighted_ - 1); break;
    case BROWSER_ACTION_ESCAPE: Cancel(); break;
    default: break;
  }
  return true;
}

void COptionList::PageUp() {
  const int32_t top = scrollView_->GetElement()->GetScreenY();
  for (size_t row = highlighted_ + 1; row-- > 0;) {
    if (rows_[row]->GetElement()->GetScreenY() >= top) continue;
    const size_t page = VisibleRowCount() - 1;
    Highlight(row >= page ? row - page : 0);
    return;
  }
}

void COptionList::PageDown() {
  const CElement* view = scrollView_->GetElement();
  const int32_t bottom = view->GetScreenY() + view->GetHeight();
  for (size_t row = highlighted_; row < rows_.size(); ++row) {
    const CElement* element = rows_[row]->GetElement();
    if (element->GetScreenY() + element->GetHeight() <= bottom) continue;
    Highlight(std::min(row + VisibleRowCount() - 1, rows_.size() - 1));
    return;
  }
  // The last page is already in view.
  Highlight(rows_.size() - 1);
}

void COptionList::StepTo(size_t row) {
  Highlight(row);
  chosen_ = row;
  // A closed drop-down's list cannot be focused, and a row reports only from a list that can: allow it for this one
  // choice, and leave the list as it was.
  CElement* element = GetElement();
  const bool focusable = element->IsFocusable();
  element->SetFocusable(true);
  rows_[row]->Activate();
  element->SetFocusable(focusable);
}

void COptionList::OnRowChosen(size_t row) {
  if (!GetElement()->IsFocusable() || row >= rows_.size()) return;
  Report({EVENT_ACTIVATE, uint64_t{row}});
}

void COptionList::Cancel() {
  if (GetElement()->IsFocusable()) Report({EVENT_CANCEL});
  if (highlighted_ < rows_.size()) rows_[highlighted_]->OnBlur();
  if (chosen_ < rows_.size()) Light(rows_[chosen_]);
}

void COptionList::OnButtonUpElsewhere(const PointerEvent&) {
  if (cancelsOnOutsideClick_ && GetElement()->IsFocusable()) Report({EVENT_CANCEL});
}

void COptionList::OnFocus() {
  CWidget::OnFocus();
  if (highlighted_ < rows_.size()) Light(rows_[highlighted_]);
  ReportLitRow();
}

void COptionList::OnBlur() {
  CWidget::OnBlur();
  if (highlighted_ < rows_.size()) rows_[highlighted_]->OnBlur();
}

void COptionList::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!scrollView_) return;
  // The rows, and the band of the focused one, lie inside the frame on every side, as they do at the top and bottom.
  const int32_t width = Inner()->GetWidth() - 2 * panel_.inset;
  CElement* view = scrollView_->GetElement();
  view->SetX(panel_.inset);
  view->SetWidth(width);
  rowHost_->SetWidth(width);
  for (COptionItem* row : rows_) {
    row->GetElement()->SetWidth(width);
    row->GetLabel()->GetElement()->SetWidth(width - kRowIndent);
  }
}

void COptionList::OnHeightChanged() {
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!scrollView_) return;
  const int32_t height = Inner()->GetHeight();
  CElement* view = scrollView_->GetElement();
  view->SetY(panel_.inset);
  view->SetHeight(height - 2 * panel_.inset);
  if (!rowHost_->IsAutoHeight()) rowHost_->SetHeight(height);
}
