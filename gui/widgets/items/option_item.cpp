#include "gui/widgets/items/option_item.h"

COptionItem::COptionItem(CElement* parent, int32_t width) : CTextItem(parent) {
  CElement* element = GetElement();
  element->SetPosition({0, 0});
  element->SetWidth(width);
  element->SetHeight(0);
  Inner()->SetMarginX(0);
  Inner()->SetMarginY(0);
  CTextLabel* label = GetLabel();
  // A row is one line high: a text too long for it is cut with a mark, not wrapped.
  MakeSingleLine(label);
  label->SetElided(true);
  label->SetRightInset(10);
  style_.text.normal = gfx::kWhite;
  label->GetElement()->SetForegroundColor(gfx::kWhite);
  // The list paints the rows' backgrounds through their elements; a row needs no layer until it has a colour.
  element->SetHasLayer(false);
  element->SetPointerTarget(true);
  element->SetFocusable(true);
}

void COptionItem::SetRowCallback(RowCallback callback, size_t row) {
  rowCallback_ = std::move(callback);
  row_ = row;
}

void COptionItem::Activate() {
  // A copy: the list may refill itself, and so replace this callback, while it runs.
  if (const RowCallback callback = rowCallback_) callback(row_);
}

void COptionItem::ApplyProperties(PropertyList properties) {
  CTextItem::ApplyProperties(properties);
  CElement* labelElement = GetLabel()->GetElement();
  labelElement->SetAutoHeight(true);
  if (const CElement* parent = GetParentElement()) labelElement->SetWidth(parent->GetWidth());
}

void COptionItem::OnFocus() {
  // The list lights the row; the application's focus stays with the list.
  focused_ = true;
  UpdateVisualState();
}

CStandaloneOptionItem::CStandaloneOptionItem(CElement* parent) : COptionItem(parent, parent ? parent->GetWidth() : 0) {
  SetRowCallback([this](size_t) { ReportActivate(); }, 0);
}

bool CStandaloneOptionItem::HandleKey(BROWSER_ACTION action) {
  // Tab is the container's, which moves the focus on.
  if (action == BROWSER_ACTION_NEXT_FIELD || action == BROWSER_ACTION_PREVIOUS_FIELD) return false;
  if (action == BROWSER_ACTION_SELECT) {
    Activate();
    return true;
  }
  return CWidget::HandleKey(action);
}
