#include "gui/widgets/editors/date_time_picker.h"

#include <algorithm>

#include "generated/pictures.h"
#include "gui/runtime/application.h"
#include "gui/runtime/screen_output.h"
#include "gui/runtime/theme.h"
#include "gui/widgets/element_tree.h"
#include "gui/widgets/notifications.h"
#include "textui/controls/calendar.h"

namespace {

constexpr int32_t kLabelWidth = 300;
// The editor's parts, in design pixels, until the properties size the fields.
constexpr gfx::Point kDefaultFieldSize = {56, 28};
constexpr int32_t kArrowHeight = 20;
constexpr int32_t kButtonHeight = 28;

constexpr int32_t kFirstYear = 1990;
constexpr int32_t kLastYear = 2100;

struct ButtonImages {
  ImageProperties normal;
  ImageProperties hover;
  ImageProperties focused;
};

constexpr ButtonImages kUpImages = {{PROP_UP_FILE, PROP_UP_SET, PROP_UP_ID},
                                    {PROP_UP_HOVER_FILE, PROP_UP_HOVER_SET, PROP_UP_HOVER_ID},
                                    {PROP_UP_FOCUS_FILE, PROP_UP_FOCUS_SET, PROP_UP_FOCUS_ID}};
constexpr ButtonImages kDownImages = {{PROP_DOWN_FILE, PROP_DOWN_SET, PROP_DOWN_ID},
                                      {PROP_DOWN_HOVER_FILE, PROP_DOWN_HOVER_SET, PROP_DOWN_HOVER_ID},
                                      {PROP_DOWN_FOCUS_FILE, PROP_DOWN_FOCUS_SET, PROP_DOWN_FOCUS_ID}};
constexpr ButtonImages kAcceptImages = {{PROP_ACCEPT_FILE, PROP_ACCEPT_SET, PROP_ACCEPT_ID},
                                        {PROP_ACCEPT_HOVER_FILE, PROP_ACCEPT_HOVER_SET, PROP_ACCEPT_HOVER_ID},
                                        {PROP_ACCEPT_FOCUS_FILE, PROP_ACCEPT_FOCUS_SET, PROP_ACCEPT_FOCUS_ID}};
constexpr ButtonImages kCancelImages = {{PROP_CANCEL_FILE, PROP_CANCEL_SET, PROP_CANCEL_ID},
                                        {PROP_CANCEL_HOVER_FILE, PROP_CANCEL_HOVER_SET, PROP_CANCEL_HOVER_ID},
                                        {PROP_CANCEL_FOCUS_FILE, PROP_CANCEL_FOCUS_SET, PROP_CANCEL_FOCUS_ID}};

void ReadImages(CButtonItem* button, const ItemProperty& property, const ButtonImages& ids) {
  ByLook<ImageRef>& image = button->Style().image;
  bool changed = image.normal.Read(property, ids.normal);
  changed = image.hover.Read(property, ids.hover) || changed;
  if (image.focused.Read(property, ids.focused)) {
    image.hoverFocused = image.focused;
    changed = true;
  }
  if (changed) button->UpdateVisualState();
}

void StyleArrow(CButtonItem* button, uint16_t picture, uint16_t activePicture) {
  ByLook<ImageRef>& image = button->Style().image;
  image.normal.id = picture;
  image.focused.id = image.hover.id = image.hoverFocused.id = activePicture;
  button->Style().background = {};
}

std::u16string TwoDigits(int32_t number) {
  const auto digit = [](int32_t value) { return static_cast<char16_t>(u'0' + value % 10); };
  const int32_t shown = std::clamp(number, 0, 99);
  return {digit(shown / 10), digit(shown)};
}

}  // namespace

CDateTimePicker::CDateTimePicker(CElement* parent, gfx::Color textColor) : CLabelWidget(parent) {
  label_ = CreateLabel(Inner(), textColor, VerticalTextAlign::kCenter);
  MakeSingleLine(label_);
  label_->GetElement()->SetAutoHeight(true);
  label_->GetElement()->SetWidth(kLabelWidth);

  editor_ = CElement::Create(Inner());
  editor_->SetVisible(false);
  editorLayout_ = AttachLayout<CTileLayout>(editor_);
  fieldSize_ = {ScaleX(kDefaultFieldSize.x), ScaleY(kDefaultFieldSize.y)};

  for (size_t field = 0; field < kFieldCount; ++field) {
    upButtons_[field] = AddButton([this, field] { StepField(field, +1); });
    StyleArrow(upButtons_[field], kPictureStepUp, kPictureStepUpActive);
  }
  for (size_t field = 0; field < kFieldCount; ++field) {
    CTextLabel* label = CreateLabel(editor_, WidgetStyle::kDefaultText, VerticalTextAlign::kCenter);
    MakeSingleLine(label);
    label->SetHorizontalMode(gfx::TextAlign::kCenter);
    CElement* element = label->GetElement();
    SetSize(element, 0, 0);
    element->SetFocusable(true);
    element->SetEnabled(true);
    element->SetPointerTarget(true);
    fieldLabels_[field] = label;
  }
  for (size_t field = 0; field < kFieldCount; ++field) {
    downButtons_[field] = AddButton([this, field] { StepField(field, -1); });
    StyleArrow(downButtons_[field], kPictureStepDown, kPictureStepDownActive);
  }
  setButton_ = AddButton([this] { Accept(); });
  cancelButton_ = AddButton([this] { Cancel(); });
  for (CButtonItem* button : {setButton_, cancelButton_}) {
    WidgetStyle& style = button->Style();
    style.background = {.normal = theme::kRaised,
                        .focused = theme::kFocusFill,
                        .hover = theme::kHover,
                        .hoverFocused = theme::kFocusFill};
    style.text = {.normal = theme::kText, .focused = theme::kText, .hover = theme::kText};
    CElement* label = button->GetLabel()->GetElement();
    label->SetHorizontalAlign(Alignment::kCenter);
    label->SetVerticalAlign(Alignment::kCenter);
  }
  LayOutEditor();
}

CButtonItem* CDateTimePicker::AddButton(std::function<void()> action) {
  auto* button = CreateControl<CButtonItem>(editor_);
  button->SetPartHandler([action = std::move(action)](WidgetEvent& event) {
    if (event.code == EVENT_ACTIVATE && !event.key) action();
  });
  button->GetElement()->SetPointerTarget(true);
  button->SetState(WidgetState::kHidden);
  return button;
}

void CDateTimePicker::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  StyleButtons(properties);
  for (const ItemProperty& property : properties) {
    ApplyFieldProperty(label_, property);
    if (property.id == PROP_FIELD_WIDTH) fieldSize_.x = property.Int();
    if (property.id == PROP_FIELD_HEIGHT) fieldSize_.y = property.Int();
  }
  // The picker sizes itself to its label, so its element must not also follow its children.
  label_->GetElement()->SetAutoWidth(TakeAutoWidth());
  fitsEditor_ = TakeAutoHeight();
  ApplyFont(label_, style_);
  for (CTextLabel* field : fieldLabels_) ApplyFont(field, style_);
  SetBackgroundIfGiven(label_->GetElement(), style_.background.normal);
  for (CTextLabel* field : fieldLabels_) SetBackgroundIfGiven(field->GetElement(), style_.background.normal);
  label_->GetElement()->SetWidth(GetElement()->GetWidth());
  LayOutEditor();
  // An open editor whose parts change size lays out again; a picker that fits it grows or shrinks with it.
  if (fitsEditor_ && !listensToEditor_) {
    listensToEditor_ = true;
    editor_->AddListener(this, ELEMENT_CHANGE_CONTENT, [this] { OnHeightChanged(); });
  }
  OnHeightChanged();
  UpdateVisualState();
}

void CDateTimePicker::StyleButtons(PropertyList properties) {
  for (const ItemProperty& property : properties) {
    for (CButtonItem* button : {setButton_, cancelButton_}) {
      WidgetStyle& style = button->Style();
      switch (property.id) {
        case PROP_TEXT_COLOR: style.text.normal = property.Color(); break;
        case PROP_BACKGROUND_COLOR: style.background.normal = property.Color(); break;
        case PROP_FONT_GUID: style.font = property.Guid(); break;
        case PROP_FONT_SIZE: style.fontSize = property.Int(); break;
        case PROP_FOCUS_TEXT_COLOR: style.text.focused = property.Color(); break;
        case PROP_DISABLED_TEXT_COLOR: style.text.disabled = property.Color(); break;
        case PROP_HOVER_TEXT_COLOR: style.text.hover = property.Color(); break;
        default: break;
      }
    }
    for (size_t field = 0; field < kFieldCount; ++field) {
      ReadImages(upButtons_[field], property, kUpImages);
      ReadImages(downButtons_[field], property, kDownImages);
    }
    ReadImages(setButton_, property, kAcceptImages);
    ReadImages(cancelButton_, property, kCancelImages);
  }
  for (CButtonItem* button : {setButton_, cancelButton_}) {
    ApplyFont(button->GetLabel(), button->Style());
    button->UpdateVisualState();
  }
}

void CDateTimePicker::LayOutEditor() {
  for (size_t field = 0; field < kFieldCount; ++field) {
    SetSize(upButtons_[field]->GetElement(), fieldSize_.x, ScaleY(kArrowHeight));
    SetSize(fieldLabels_[field]->GetElement(), fieldSize_.x, fieldSize_.y);
    SetSize(downButtons_[field]->GetElement(), fieldSize_.x, ScaleY(kArrowHeight));
  }
  const LayoutParameters& layout = style_.layout;
  const int32_t fieldsWidth = 3 * fieldSize_.x + 2 * ScaleX(layout.spacingX);
  // Set and Cancel share the row below the fields.
  const int32_t buttonWidth = (fieldsWidth - ScaleX(layout.spacingX)) / 2;
  for (CButtonItem* button : {setButton_, cancelButton_}) {
    SetSize(button->GetElement(), buttonWidth, ScaleY(kButtonHeight));
  }
  editor_->SetWidth(fieldsWidth + 2 * ScaleX(layout.marginX));
  ApplyGridParameters(editor_, layout);
  editor_->SetHeight(editorLayout_->GetExtent());
  leastEditorHeight_ = editorLayout_->GetExtent();
}

std::array<CElement*, CDateTimePicker::kFieldCount + 2> CDateTimePicker::EditorFocusOrder() const {
  return {fieldLabels_[0]->GetElement(), fieldLabels_[1]->GetElement(), fieldLabels_[2]->GetElement(),
          setButton_->GetElement(), cancelButton_->GetElement()};
}

void CDateTimePicker::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  if (!HasValue(value_)) return;
  const std::u16string text = ValueToText(value_, valueKind_).value_or(u"");
  if (!text.empty()) label_->SetText(text);
  if (open_) return;
  const CElement* label = label_->GetElement();
  const gfx::Point padding = GetPadding();
  if (label->IsAutoHeight()) GetElement()->SetHeight(text.empty() ? 0 : label->GetHeight() + 2 * padding.y);
  if (label->IsAutoWidth()) GetElement()->SetWidth(text.empty() ? 0 : label->GetWidth() + 2 * padding.x);
}

bool CDateTimePicker::HandleKey(BROWSER_ACTION action) {
  if (!open_) {
    if (action == BROWSER_ACTION_SELECT) return OpenEditor();
    if (action == BROWSER_ACTION_ESCAPE) return false;
    return CWidget::HandleKey(action);
  }
  switch (action) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN: return HandleEditorArrow(action);
    case BROWSER_ACTION_SELECT: Accept(); return true;
    case BROWSER_ACTION_ESCAPE: CloseEditor(); return true;
    default: return false;
  }
}

void CDateTimePicker::OnNotify(WIDGET_NOTIFY code) {
  // A focused Set or Cancel button passes its arrow keys up to here.
  const BROWSER_ACTION action = KeyOfNotification(code);
  const bool tab = action == BROWSER_ACTION_NEXT_FIELD || action == BROWSER_ACTION_PREVIOUS_FIELD;
  if (open_ && action != BROWSER_ACTION_NONE && !tab) {
    HandleEditorArrow(action);
    return;
  }
  CWidget::OnNotify(code);
}

bool CDateTimePicker::OpenEditor() {
  if (!IsEnabled() || !std::holds_alternative<EFI_TIME>(value_)) return false;
  UpdateVisualState();
  open_ = true;
  closedHeight_ = GetElement()->GetHeight();
  Report({EVENT_NOTICE, kNoticeEditorOpened});
  label_->GetElement()->SetVisible(false);
  ShowEditor(true);
  fields_ = ReadFields(std::get<EFI_TIME>(value_));
  for (size_t field = 0; field < kFieldCount; ++field) ShowField(field);
  setButton_->SetText(u"Set");
  cancelButton_->SetText(u"Cancel");
  LayOutEditor();
  appliedExtent_.reset();
  OnHeightChanged();
  GetElement()->SetHeight(std::max(leastEditorHeight_, editor_->GetHeight()) + 2 * GetPadding().y);

  const auto order = EditorFocusOrder();
  GetApplication().InsertFocusAfter(GetElement(), order);
  HighlightField(0);
  return true;
}

void CDateTimePicker::ShowEditor(bool shown) {
  const WidgetState state = shown ? WidgetState::kNormal : WidgetState::kHidden;
  for (size_t field = 0; field < kFieldCount; ++field) {
    upButtons_[field]->SetState(state);
    downButtons_[field]->SetState(state);
    fieldLabels_[field]->GetElement()->SetVisible(shown);
  }
  setButton_->SetState(state);
  cancelButton_->SetState(state);
  editor_->SetVisible(shown);
}

void CDateTimePicker::CloseEditor() {
  if (!open_) return;
  open_ = false;
  ShowEditor(false);
  for (CTextLabel* field : fieldLabels_) field->GetElement()->SetOwnerPaintFlag1(false);
  if (!IsRetired()) {
    GetApplication().SetFocus(GetElement());
    const auto order = EditorFocusOrder();
    GetApplication().RemoveFocusAfter(GetElement(), order);
  }
  label_->GetElement()->SetVisible(true);
  // The closed picker is one line again, whatever the editor needed.
  GetElement()->SetHeight(closedHeight_);
  Report({EVENT_NOTICE, kNoticeEditorClosed});
  UpdateVisualState();
}

void CDateTimePicker::HighlightField(size_t field) {
  for (size_t other = 0; other < kFieldCount; ++other) {
    CElement* element = fieldLabels_[other]->GetElement();
    const bool lit = other == field;
    element->SetOwnerPaintFlag1(lit);
    element->SetBackgroundColor(lit ? theme::kFocusFill : style_.background.normal);
    const gfx::Color color = lit && style_.text.focused ? style_.text.focused : style_.text.normal;
    SetTextColor(fieldLabels_[other], color);
  }
  GetApplication().SetFocus(fieldLabels_[field]->GetElement());
}

bool CDateTimePicker::HandleEditorArrow(BROWSER_ACTION action) {
  CElement* focused = GetApplication().FindFocusNeighbour(FocusNeighbour::kFocused);
  if (!focused) return false;
  for (size_t field = 0; field < kFieldCount; ++field) {
    if (focused != fieldLabels_[field]->GetElement()) continue;
    switch (action) {
      case BROWSER_ACTION_LEFT: HighlightField((field + kFieldCount - 1) % kFieldCount); break;
      case BROWSER_ACTION_RIGHT: HighlightField((field + 1) % kFieldCount); break;
      case BROWSER_ACTION_UP: StepField(field, +1); break;
      case BROWSER_ACTION_DOWN: StepField(field, -1); break;
      default: break;
    }
    return true;
  }
  // Between Set and Cancel every arrow goes to the other one.
  if (focused == setButton_->GetElement()) GetApplication().SetFocus(cancelButton_->GetElement());
  if (focused == cancelButton_->GetElement()) GetApplication().SetFocus(setButton_->GetElement());
  return true;
}

void CDateTimePicker::StepField(size_t field, int32_t step) {
  if (!open_ || field >= kFieldCount) return;
  const FieldRange range = RangeOf(field, fields_);
  int32_t& number = fields_[field];
  if (step > 0) {
    const bool atEnd = range.wrapsAboveLast ? number >= range.last : number == range.last;
    number = atEnd ? range.first : number + 1;
  } else {
    const bool atStart = range.wrapsAboveLast ? number <= range.first : number == range.first;
    number = atStart ? range.last : number - 1;
  }
  ShowField(field);
}

void CDateTimePicker::ShowField(size_t field) {
  const int32_t number = fields_[field];
  fieldLabels_[field]->SetText(field + 1 == kFieldCount ? FormatLastField(number) : u" " + TwoDigits(number) + u" ");
}

void CDateTimePicker::Accept() {
  if (!open_) return;
  auto* time = std::get_if<EFI_TIME>(&value_);
  if (!time) return CloseEditor();
  WriteFields(fields_, *time);
  // A copy: the owner may give the picker a new value while it handles this one.
  const EFI_TIME edited = *time;
  Report({EVENT_ACTIVATE, edited});
  CloseEditor();
}

void CDateTimePicker::Cancel() {
  if (!open_) return;
  Report({EVENT_ACTIVATE});
  CloseEditor();
}

void CDateTimePicker::OnButtonUpElsewhere(const PointerEvent& event) {
  if (!IsEnabled() || !open_) return;
  if (IsInside(event.hit, GetElement())) return;
  CloseEditor();
}

void CDateTimePicker::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  CElement* label = label_->GetElement();
  if (!label->IsAutoWidth() && !label->IsAutoSize()) label->SetWidth(Inner()->GetWidth());
}

void CDateTimePicker::OnHeightChanged() {
  if (open_ && fitsEditor_) return FitToEditor();
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  const int32_t height = Inner()->GetHeight();
  CElement* label = label_->GetElement();
  // The hidden label keeps the height that it needs once the editor closes.
  if (open_) {
    editor_->SetHeight(height);
  } else if (!label->IsAutoHeight() && !label->IsAutoSize()) {
    label->SetHeight(height);
  }
}

void CDateTimePicker::FitToEditor() {
  const int32_t extent = editorLayout_->GetExtent();
  if (extent == appliedExtent_) return;
  appliedExtent_ = extent;
  const int32_t height = std::max(extent, 0);
  Inner()->SetHeight(height);
  editor_->SetHeight(height);
  GetElement()->SetHeight(height + 2 * GetPadding().y);
}

void CDateTimePicker::UpdateVisualState() {
  if (open_) return;
  gfx::Color color = style_.text.normal;
  if (!IsEnabled() && style_.text.disabled) {
    color = style_.text.disabled;
  } else if (hovered_ && style_.text.hover) {
    color = style_.text.hover;
  } else if (focused_ && style_.text.focused) {
    color = style_.text.focused;
  }
  SetTextColor(label_, color);
  for (CTextLabel* field : fieldLabels_) SetTextColor(field, color);
}

CDateTimePicker::Fields CDatePicker::ReadFields(const EFI_TIME& time) const {
  return {time.Day, time.Month, time.Year};
}

void CDatePicker::WriteFields(const Fields& fields, EFI_TIME& time) const {
  time.Day = static_cast<uint8_t>(fields[0]);
  time.Month = static_cast<uint8_t>(fields[1]);
  time.Year = static_cast<uint16_t>(fields[2]);
}

CDateTimePicker::FieldRange CDatePicker::RangeOf(size_t field, const Fields& fields) const {
  switch (field) {
    case 0:
      // A day left above a shorter month's end wraps on the next step up.
      return {1, DaysInMonth(static_cast<unsigned>(fields[2]), static_cast<unsigned>(fields[1])), true};
    case 1: return {1, 12, true};
    default:
      // A year from outside the range steps by one and wraps only once it is inside.
      return {kFirstYear, kLastYear};
  }
}

std::u16string CDatePicker::FormatLastField(int32_t number) const {
  std::u16string text;
  for (int32_t divisor = 1000; divisor > 0; divisor /= 10) {
    text.push_back(static_cast<char16_t>(u'0' + (std::clamp(number, 0, 9999) / divisor) % 10));
  }
  return text;
}

CDateTimePicker::Fields CTimePicker::ReadFields(const EFI_TIME& time) const {
  return {time.Hour, time.Minute, time.Second};
}

void CTimePicker::WriteFields(const Fields& fields, EFI_TIME& time) const {
  time.Hour = static_cast<uint8_t>(fields[0]);
  time.Minute = static_cast<uint8_t>(fields[1]);
  time.Second = static_cast<uint8_t>(fields[2]);
}

CDateTimePicker::FieldRange CTimePicker::RangeOf(size_t field, const Fields&) const {
  return {0, field == 0 ? 23 : 59, true};
}

std::u16string CTimePicker::FormatLastField(int32_t number) const { return TwoDigits(number); }
