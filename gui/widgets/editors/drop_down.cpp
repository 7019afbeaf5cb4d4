#include "gui/widgets/editors/drop_down.h"

#include <algorithm>

#include "generated/pictures.h"
#include "gui/runtime/application.h"
#include "gui/runtime/screen_output.h"
#include "gui/widgets/editors/option_tags.h"
#include "gui/widgets/element_tree.h"

namespace {

constexpr int32_t kLabelWidth = 300;
constexpr int32_t kButtonSize = 20;
// Between the drop-down and its list, in design pixels.
constexpr int32_t kGapBelow = 2;
constexpr int32_t kGapAbove = 6;

}  // namespace

CDropDown::CDropDown(CElement* parent) : CLabelWidget(parent) {
  label_ = CreateLabel(Inner(), WidgetStyle::kDefaultText, VerticalTextAlign::kCenter);
  MakeSingleLine(label_);
  label_->SetElided(true);
  label_->GetElement()->SetAutoHeight(true);
  label_->GetElement()->SetWidth(kLabelWidth);
  // One line, in the middle of the field.
  label_->GetElement()->SetVerticalAlign(Alignment::kCenter);

  button_ = CreateControl<CButtonItem>(Inner());
  SetSize(button_->GetElement(), kButtonSize, kButtonSize);
  WidgetStyle& buttonStyle = button_->Style();
  buttonStyle.image.normal.id = kPictureDropDown;
  buttonStyle.image.focused.id = kPictureDropDownActive;
  buttonStyle.image.hover.id = kPictureDropDownActive;
  buttonStyle.image.hoverFocused.id = kPictureDropDownActive;
  buttonStyle.image.disabled.id = kPictureDropDownDisabled;
  buttonStyle.background = {};
  button_->SetPartHandler([this](WidgetEvent& event) { OnButtonEvent(event); });
  button_->UpdateVisualState();

  list_ = CreateControl<COptionList>(GetElement());
  CElement* list = list_->GetElement();
  list->SetVisible(false);
  list->SetHeight(0);
  list->SetFocusable(false);
  list->SetPointerTarget(false);
  list->SendToBack();
  list_->SetPartHandler([this](WidgetEvent& event) { OnListEvent(event); });

  panel_.frame = gfx::kWhite;
  // The list reaches outside the drop-down.
  Inner()->SetClipChildren(false);
  SetPanelPainted(true);
}

void CDropDown::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  CElement* button = button_->GetElement();
  WidgetStyle& buttonStyle = button_->Style();
  WidgetStyle& listStyle = list_->Style();
  for (const ItemProperty& property : properties) {
    ApplyFieldProperty(label_, property);
    list_->ApplyColorProperty(property);
    switch (property.id) {
      case PROP_FONT_GUID: listStyle.font = property.Guid(); break;
      case PROP_FONT_SIZE: listStyle.fontSize = property.Int(); break;
      case PROP_IMAGE_FILE: buttonStyle.image.normal.file = property.Guid(); break;
      case PROP_FOCUS_IMAGE_FILE: buttonStyle.image.focused.file = property.Guid(); break;
      case PROP_HOVER_IMAGE_FILE: buttonStyle.image.hover.file = property.Guid(); break;
      case PROP_FOCUSABLE:
        if (property.Flag()) {
          button->SetFocusable(true);
          list_->GetElement()->SetFocusable(true);
        }
        break;
      case PROP_OPEN_UPWARD: mayOpenUpward_ = property.Flag(); break;
      case PROP_BUTTON_HEIGHT: button->SetHeight(property.Int()); break;
      case PROP_BUTTON_WIDTH: button->SetWidth(property.Int()); break;
      default: break;
    }
  }
  // The drop-down's own picture properties belong to its button.
  GetElement()->ShowImage(false);
  ApplyFont(label_, style_);
  SetBackgroundIfGiven(label_->GetElement(), style_.background.normal);
  untagged_ = {.text = style_.text,
               .fill = style_.fill,
               .shadow = GetElement()->GetOwnerPaintFlag1(),
               .frame = GetElement()->GetOwnerPaintFlag2()};
  LayOutParts();
  button_->UpdateVisualState();
  UpdateVisualState();
}

void CDropDown::LayOutParts() {
  const CElement* element = GetElement();
  CElement* button = button_->GetElement();
  const int32_t width = element->GetWidth();
  const int32_t height = element->GetHeight();
  const gfx::Point margin = GetPadding();
  label_->GetElement()->SetWidth(width - 6 * margin.x - button->GetWidth());
  SetPosition(button, {width - 3 * margin.x - button->GetWidth(), ((height - button->GetHeight()) >> 1) - margin.y});
  CElement* list = list_->GetElement();
  if (!open_) SetPosition(list, {0, ListY()});
  list->SetWidth(width);
}

int32_t CDropDown::ListY() const { return GetElement()->GetHeight() + ScaleY(kGapBelow); }

void CDropDown::SetItemData(WidgetContent content) {
  CWidget::SetItemData(content);
  list_->SetItemData(std::move(content));
}

void CDropDown::SetValueKind(WIDGET_VALUE_KIND kind) {
  CWidget::SetValueKind(kind);
  list_->SetValueKind(kind);
}

void CDropDown::SetValue(WidgetValue value) {
  CWidget::SetValue(value);
  list_->SetValue(std::move(value));
  const auto* content = std::get_if<OptionListContent>(&content_);
  if (!content) return;
  const uint64_t* bits = std::get_if<uint64_t>(&value_);
  const size_t index = bits && valueKind_ == VALUE_OPTION ? (*bits & 0xFFFF) : 0;
  if (index >= content->options.size() || !content->options[index].text) return;
  ShowOption(*content, content->fixedText.value_or(*content->options[index].text));
}

void CDropDown::ShowOption(const OptionListContent& content, const std::u16string& optionText) {
  std::u16string text = optionText;
  LookColors textColors = untagged_.text;
  LookColors fill = untagged_.fill;
  showsStatus_ = false;
  if (const std::optional<StatusTag> status = valueKind_ == VALUE_OPTION ? FindStatusTag(content) : std::nullopt) {
    // The third option turns the drop-down into a display of its text, whatever option is current.
    showsStatus_ = status->showsStatus;
    if (showsStatus_) {
      text = status->text;
      textColors.normal = textColors.focused = textColors.hover = status->color;
    }
  } else if (const std::optional<ColorTag> tag = ParseColorTag(optionText)) {
    if (tag->text.empty()) return;
    text = tag->text;
    textColors.normal = textColors.focused = textColors.hover = textColors.hoverFocused = tag->textColor;
    fill.normal = fill.focused = fill.hoverFocused = tag->backgroundColor;
  }
  style_.text = textColors;
  style_.fill = fill;
  UpdateDecoration();
  if (!text.empty()) label_->SetText(text);
  UpdateVisualState();
}

void CDropDown::UpdateDecoration() {
  CElement* element = GetElement();
  element->SetOwnerPaintFlag1(!showsStatus_ && untagged_.shadow);
  element->SetOwnerPaintFlag2(!showsStatus_ && untagged_.frame);
  element->Invalidate();
  if (showsStatus_) {
    button_->SetState(WidgetState::kHidden);
  } else if (GetState() != WidgetState::kHidden) {
    button_->SetState(GetState());
  }
}

void CDropDown::SetState(WidgetState state) {
  CWidget::SetState(state);
  CElement* list = list_->GetElement();
  if (state == WidgetState::kHidden) {
    if (open_) CloseList();
    label_->GetElement()->SetVisible(false);
    button_->SetState(WidgetState::kHidden);
    list->SetFocusable(false);
    list->SendToBack();
    return;
  }
  label_->GetElement()->SetVisible(true);
  UpdateVisualState();
  UpdateDecoration();
}

void CDropDown::OpenList() {
  // With nothing to choose there is nothing to open.
  if (open_ || list_->GetRows().empty()) return;
  CElement* element = GetElement();
  CElement* list = list_->GetElement();
  const int32_t below = ListY();
  SetPosition(list, {0, below});
  list->SetVisible(true);
  list->BringToFront();
  list_->PrepareToOpen();
  list->SetFocusable(true);
  list->SetPointerTarget(true);
  // Above its neighbours, so that the list covers them.
  if (CElement* holder = OwnedAncestor(element)) holder->BringToFront();
  element->BringToFront();

  if (mayOpenUpward_) {
    const CElement* first = OwnedAncestor(element);
    const CElement* area = first ? OwnedAncestor(first) : nullptr;
    int32_t bottom = element->GetViewport() ? element->GetViewport()->GetScreenRect().bottom : INT32_MAX;
    if (area) bottom = std::min(bottom, area->GetScreenY() + area->GetHeight());
    // The list belongs to the drop-down, so above means above the drop-down's own top.
    if (element->GetScreenY() + below + list->GetHeight() > bottom) {
      list->SetY(-list->GetHeight() - ScaleY(kGapAbove));
    }
  }
  open_ = true;
  // Items that refresh themselves would rebuild the list under the user's hand.
  ItemRefreshEnabled = false;
}

void CDropDown::CloseList() {
  if (!open_) return;
  open_ = false;
  CElement* list = list_->GetElement();
  list->SetVisible(false);
  list->SendToBack();
  list->SetFocusable(false);
  list->SetPointerTarget(false);
  CElement* parent = GetParentElement();
  if (parent && parent->GetLayout()) parent->GetLayout()->ApplyItemOrder(parent);
  GetElement()->PostNotification(NOTIFY_RELAYOUT);
  GetElement()->PostNotification(NOTIFY_LIST_CLOSED);
  ItemRefreshEnabled = true;
}

void CDropDown::OnRetired() {
  // A drop-down that goes while open must not leave the refreshing switched off.
  if (open_) ItemRefreshEnabled = true;
  open_ = false;
  CLabelWidget::OnRetired();
}

bool CDropDown::HandleKey(BROWSER_ACTION action) {
  if (open_) {
    if (action == BROWSER_ACTION_LEFT || action == BROWSER_ACTION_RIGHT) {
      CloseList();
      return true;
    }
    return list_->HandleKey(action);
  }
  switch (action) {
    case BROWSER_ACTION_SELECT:
      if (!IsEnabled()) return false;
      OpenList();
      return true;
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS: return IsEnabled() && list_->HandleKey(action);
    default: return CWidget::HandleKey(action);
  }
}

void CDropDown::OnButtonEvent(const WidgetEvent& event) {
  if (event.code != EVENT_ACTIVATE || event.key) return;
  if (open_) return CloseList();
  GetApplication().SetFocus(GetElement());
  OpenList();
}

void CDropDown::OnListEvent(const WidgetEvent& event) {
  if (event.code == EVENT_ACTIVATE) {
    CloseList();
    // A copy, since the owner may re-bind this drop-down while it handles the event.
    Report(event);
  } else if (event.code == EVENT_CANCEL) {
    CloseList();
  }
}

void CDropDown::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  UpdateVisualState();
  if (open_) return CloseList();
  // The keys that follow are the list's, whatever had the focus before.
  GetApplication().SetFocus(GetElement());
  OpenList();
}

void CDropDown::OnButtonUpElsewhere(const PointerEvent& event) {
  if (!IsEnabled() || !open_) return;
  if (IsInside(event.hit, button_->GetElement()) || IsInside(event.hit, list_->GetElement())) return;
  CloseList();
}

void CDropDown::OnBlur() {
  CWidget::OnBlur();
  CloseList();
  UpdateVisualState();
}

void CDropDown::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!list_) return;
  CElement* label = label_->GetElement();
  if (!label->IsAutoWidth() && !label->IsAutoSize()) label->SetWidth(Inner()->GetWidth());
  LayOutParts();
}

void CDropDown::OnHeightChanged() {
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!list_) return;
  CElement* label = label_->GetElement();
  if (!label->IsAutoHeight() && !label->IsAutoSize()) label->SetHeight(Inner()->GetHeight());
  LayOutParts();
}

void CDropDown::UpdateVisualState() {
  Look look = Look::kNormal;
  if (!IsEnabled() && style_.text.disabled) {
    look = Look::kDisabled;
  } else if (hovered_ && style_.text.hover) {
    look = focused_ ? Look::kHoverFocused : Look::kHover;
  } else if (focused_ && style_.text.focused) {
    look = Look::kFocused;
  }
  gfx::Color text = style_.text[look];
  if (look == Look::kHoverFocused && !text) text = style_.text.hover;
  SetTextColor(label_, text);
  SetPanelColors(style_.frame[look], style_.fill[look]);
}
