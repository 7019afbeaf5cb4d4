#include "gui/widgets/editors/edit_box.h"

#include "gui/runtime/application.h"
#include "gui/runtime/keyboard_bridge.h"
#include "gui/widgets/editors/keyboard_window.h"
#include "gui/widgets/element_tree.h"
#include "gui/widgets/upcalls.h"
#include "platform/base/bytes.h"

namespace {

constexpr char16_t kMaskCharacter = u'*';
constexpr char16_t kDelete = 0x7F;
constexpr uint64_t kCommitOnPlus = 1 << 0;
constexpr uint64_t kCommitOnMinus = 1 << 1;

bool IsDecimalDigit(char16_t character) { return character >= u'0' && character <= u'9'; }

}  // namespace

CEditBox::CEditBox(CElement* parent) : CLabelWidget(parent) {
  SetClassToken(kClassToken);
  label_ = CreateLabel(Inner(), WidgetStyle::kDefaultText, VerticalTextAlign::kTop);
  panel_.fill = 0x33FFFFFF;
  panel_.frame = style_.frame.normal;
  SetPanelPainted(true);
}

CEditBox::~CEditBox() { ForgetEditText(); }

// A password's characters are in the edit text, and no copy of it may stay behind in memory: not when the box is
// given another value or goes, and not in a buffer that it outgrew.
void CEditBox::ForgetEditText() { Wipe(editText_); }

void CEditBox::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    ApplyFieldProperty(label_, property);
    if (property.id == PROP_COMMIT_ON_LEAVE) commitsOnLeave_ = true;
    if (property.id == PROP_ADDRESS_FIELD) addressField_ = true;
  }
  ApplyFont(label_, style_);
  SetTextColor(label_, style_.text.normal);
  if (!style_.background.normal) style_.background.normal = GetElement()->GetBackgroundColor();
  UpdateVisualState();
}

void CEditBox::SetValueKind(WIDGET_VALUE_KIND kind) {
  CWidget::SetValueKind(kind);
  range_.reset();
  minimumLength_ = 0;
  maximumLength_ = 0;
  shownDigits_ = 0;
  if (const auto* numeric = std::get_if<NumericRangeContent>(&content_); numeric && IsNumberKind(kind)) {
    display_ = numeric->display;
    shownDigits_ = numeric->shownDigits;
    range_.emplace(*numeric, kind);
    const uint16_t minimumDigits = CountDigits(numeric->minimum, display_, kind);
    const uint16_t maximumDigits = CountDigits(numeric->maximum, display_, kind);
    // A negative minimum may be longer than the maximum, and a bound of 0 has no digits: the box must hold either
    // bound, and a number of fewer digits than a negative minimum can still lie in the range.
    maximumLength_ = std::max<size_t>({minimumDigits, maximumDigits, 1});
    minimumLength_ = range_->AllowsNegatives() ? 0 : minimumDigits;
  } else if (const auto* text = std::get_if<TextRangeContent>(&content_); text && (IsString() || IsPassword())) {
    minimumLength_ = text->minimumLength;
    maximumLength_ = text->maximumLength;
  }
}

void CEditBox::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  ForgetEditText();
  if (const uint64_t* number = std::get_if<uint64_t>(&value_); number && IsNumberKind(valueKind_)) {
    SetCommittedText(NumberText(*number));
  } else if (HasValue(value_)) {
    SetCommittedText(ValueToText(value_, valueKind_, display_).value_or(u""));
  }
  ShowText();
  const gfx::Point padding = GetPadding();
  const CElement* labelElement = label_->GetElement();
  if (labelElement->IsAutoHeight() || labelElement->IsAutoSize()) {
    GetElement()->SetHeight(labelElement->GetHeight() + 2 * padding.y);
  }
  if (labelElement->IsAutoWidth() || labelElement->IsAutoSize()) {
    GetElement()->SetWidth(labelElement->GetWidth() + 2 * padding.x);
  }
}

void CEditBox::SetCommittedText(std::u16string text) {
  committedText_ = std::move(text);
  RestoreCommittedText();
}

void CEditBox::RestoreCommittedText() {
  // The committed text may be longer than the box: a stored string need not respect the question's bounds.
  ForgetEditText();
  editText_ = committedText_.substr(0, maximumLength_);
}

void CEditBox::ShowText() {
  // A secret never shows, not even the one that the box was given.
  label_->SetText(IsPassword() ? std::u16string(editText_.size(), kMaskCharacter) : editText_);
}

std::optional<uint64_t> CEditBox::ParseNumber(std::u16string_view text) const {
  const WidgetValue value = TextToValue(text, valueKind_, display_);
  const uint64_t* number = std::get_if<uint64_t>(&value);
  return number ? std::optional(*number) : std::nullopt;
}

bool CEditBox::HandleKey(BROWSER_ACTION action) {
  switch (action) {
    case BROWSER_ACTION_LEFT:
    case BROWSER_ACTION_RIGHT:
    case BROWSER_ACTION_UP:
    case BROWSER_ACTION_DOWN:
    case BROWSER_ACTION_NEXT_FIELD: return CWidget::HandleKey(action);
    // Shift+Tab arrives with the Tab character, which belongs in no text.
    case BROWSER_ACTION_PREVIOUS_FIELD: return addressField_ ? FocusPreviousAddressField() : CWidget::HandleKey(action);
    case BROWSER_ACTION_SELECT: return Commit();
    default: break;
  }
  if (addressField_ && GetKeyScanCode() == 0 && GetKeyChar() == u'.')
    return CWidget::HandleKey(BROWSER_ACTION_NEXT_FIELD);
  bool handled = false;
  switch (action) {
    case BROWSER_ACTION_PLUS:
    case BROWSER_ACTION_MINUS: handled = HandlePlusOrMinus(action); break;
    case BROWSER_ACTION_BACKSPACE: handled = EraseCharacter(); break;
    case BROWSER_ACTION_SPACE: handled = TypeSpace(); break;
    default: handled = TypeCharacter(action); break;
  }
  if (handled) ShowText();
  return handled;
}

// Only to a box of the same address: before the first one lie the buttons of the panels that are not shown.
bool CEditBox::FocusPreviousAddressField() {
  CElement* previous = GetApplication().FindFocusNeighbour(FocusNeighbour::kPrevious);
  const CEditBox* box = OwnerAs<CEditBox>(previous);
  if (!box || !box->addressField_) return true;
  GetApplication().SetFocus(previous);
  return true;
}

bool CEditBox::Commit() {
  if (maximumLength_ == 0 || !HasValue(value_)) return false;
  // Cleared before any report or message: either may take the focus away, and leaving commits an edited box.
  edited_ = false;
  if (IsPassword()) {
    // A secret is stored key by key; Enter moves on to the next field, and tells an owner that asked for it.
    std::u16string secret = reportsPasswordOnEnter_ ? editText_ : std::u16string();
    OfferKeyToAncestors(GetElement(), BROWSER_ACTION_DOWN);
    if (reportsPasswordOnEnter_) {
      WidgetEvent answer = Report({EVENT_ACTIVATE, std::move(secret)});
      if (auto* text = std::get_if<std::u16string>(&answer.value)) Wipe(*text);
    }
    Wipe(secret);
  } else if (IsString()) {
    if (editText_.size() >= minimumLength_ && editText_.size() <= maximumLength_) {
      Report({EVENT_ACTIVATE, editText_});
      committedText_ = editText_;
    } else {
      RestoreCommittedText();
      ShowText();
    }
  } else if (IsNumberKind(valueKind_)) {
    CommitNumber();
  }
  HideOnScreenKeyboard();
  return true;
}

void CEditBox::CommitNumber() {
  std::optional<uint64_t> number = ParseNumber(editText_);
  // 300 typed into a box of an address means as much of it as the box can take.
  if (number && range_ && addressField_ && !range_->Contains(*number)) {
    number = range_->Clamp(*number);
    editText_ = NumberText(*number);
    ShowText();
  }
  if (!number || editText_.size() < minimumLength_ || (range_ && !range_->Contains(*number))) {
    RestoreCommittedText();
    ShowText();
    ShowInvalidInputNotice(GetContext());
    return;
  }
  uint64_t value = *number;
  if (range_) {
    const uint64_t snapped = range_->SnapToStep(value);
    if (snapped != value) {
      value = snapped;
      const std::u16string text = NumberText(value);
      if (text.size() <= maximumLength_) {
        editText_ = text;
        committedText_ = text;
      }
      ShowText();
    }
  }
  const std::optional<uint64_t> committed = ParseNumber(editText_);
  const std::u16string edited = editText_;
  if (committed && GetElement()->IsFocusable()) Report({EVENT_ACTIVATE, *committed});
  committedText_ = edited;
}

std::u16string CEditBox::NumberText(uint64_t value) const {
  std::u16string text = NumberToText(value, valueKind_, display_);
  if (text.size() < shownDigits_ && !text.starts_with(u'-')) text.insert(0, shownDigits_ - text.size(), u'0');
  return text;
}

bool CEditBox::HandlePlusOrMinus(BROWSER_ACTION action) {
  if (IsPassword()) return GetKeyScanCode() == 0 && !IsFull() && TypeCharacter(action);
  if (IsNumberKind(valueKind_)) {
    if (committedText_.empty()) return false;
    StepNumber(action);
    return true;
  }
  if (IsString()) {
    if (!commitsOnLeave_) return TypeCharacter(BROWSER_ACTION_LETTER);
    const uint64_t bit = action == BROWSER_ACTION_PLUS ? kCommitOnPlus : kCommitOnMinus;
    EditKeyState |= bit;
    Commit();
    EditKeyState &= ~bit;
    return true;
  }
  return false;
}

void CEditBox::StepNumber(BROWSER_ACTION action) {
  Report({EVENT_EDIT_KEY});
  const std::optional<uint64_t> number = ParseNumber(committedText_);
  if (!number) return;
  uint64_t value = *number;
  if (range_) value = action == BROWSER_ACTION_PLUS ? range_->StepUp(value) : range_->StepDown(value);
  const std::u16string text = NumberText(value);
  if (text.size() <= maximumLength_) {
    committedText_ = text;
    editText_ = text;
  }
  ShowText();
  if (commitsOnLeave_) Commit();
}

bool CEditBox::EraseCharacter() {
  if (editText_.empty()) return false;
  if (!edited_) Report({EVENT_EDIT_KEY});
  editText_.pop_back();
  MarkEdited();
  if (IsPassword()) {
    Report({static_cast<WIDGET_EVENT>(BROWSER_ACTION_BACKSPACE), {}, KeyDetail{.character = GetKeyChar()}});
  }
  return true;
}

bool CEditBox::TypeSpace() {
  if (!IsString() || IsFull()) return false;
  editText_.push_back(u' ');
  MarkEdited();
  return true;
}

bool CEditBox::TypeCharacter(BROWSER_ACTION action) {
  if (GetKeyScanCode() != 0) return CWidget::HandleKey(action);
  // The first key of a box that commits on leaving replaces its whole text.
  const bool replaces = commitsOnLeave_ && !edited_;
  if (IsFull() && !replaces) return CWidget::HandleKey(action);
  const char16_t key = GetKeyChar();
  // A control character has no place in a stored text, and its key may mean something to the page.
  if (key < u' ' || key == kDelete) return false;

  Report({EVENT_EDIT_KEY});
  if (replaces) ForgetEditText();
  MarkEdited();
  const std::optional<char16_t> character = FilterCharacter(action, key);
  // A lone 0 in a number box is a value that nobody typed: 192 typed into it reads 192, not 019.
  if (character && IsNumberKind(valueKind_) && editText_ == u"0") editText_.clear();
  if (IsPassword()) editText_.reserve(maximumLength_);
  if (character && editText_.size() < maximumLength_) editText_.push_back(*character);
  return true;
}

std::optional<char16_t> CEditBox::FilterCharacter(BROWSER_ACTION action, char16_t character) {
  if (IsPassword()) {
    // The owner keeps the secret, and may change or refuse the key.
    const WidgetEvent answer = Report({static_cast<WIDGET_EVENT>(action), {}, KeyDetail{.character = character}});
    const char16_t kept = answer.key ? answer.key->character : character;
    if (kept == 0 || kept == kDroppedCharacter) return std::nullopt;
    return kept;
  }
  if (IsString()) return character;
  if (!IsNumberKind(valueKind_)) return std::nullopt;
  if (IsDecimalDigit(character)) return character;
  if (display_ != NumberDisplay::kHexadecimal) return std::nullopt;
  if (character >= u'a' && character <= u'f') return static_cast<char16_t>(character - u'a' + u'A');
  if (character >= u'A' && character <= u'F') return character;
  return std::nullopt;
}

namespace {
// The one box whose edit has not been taken yet: only the focused box is edited.
Weak<CElement> PendingEditElement;
}  // namespace

void CommitPendingEdit() {
  CEditBox* box = OwnerAs<CEditBox>(PendingEditElement.Get());
  PendingEditElement = nullptr;
  if (box) box->CommitOnLeaving();
}

void CEditBox::MarkEdited() {
  edited_ = true;
  PendingEditElement = GetElement();
}

void CEditBox::CommitOnLeaving() {
  if (commitsOnLeave_ && edited_) {
    Commit();
    edited_ = false;
  }
}

void CEditBox::OnButtonUpElsewhere(const PointerEvent& event) {
  if (!IsEnabled()) return;
  // The keyboard's window is part of the editing: moving it or pressing its frame neither closes it nor commits.
  CElement* keyboard = GetKeyboardWindowElement();
  if (keyboard && IsInside(event.hit, keyboard)) return;
  const auto* window = OwnerAs<COnScreenKeyboardWindow>(keyboard);
  if (!window || !window->IsDragging()) HideOnScreenKeyboard();
  CommitOnLeaving();
  UpdateVisualState();
}

void CEditBox::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  OpenKeyboard();
  UpdateVisualState();
}

void CEditBox::OpenKeyboard() {
  std::optional<KeyboardLayout> layout;
  if (IsString() || IsPassword()) {
    layout = KeyboardLayout::kFull;
  } else if (IsNumberKind(valueKind_)) {
    layout = display_ == NumberDisplay::kHexadecimal ? KeyboardLayout::kFull : KeyboardLayout::kNumeric;
  }
  if (EFI_ERROR(ConnectOnScreenKeyboard())) return;
  if (layout) SetOnScreenKeyboardLayout(*layout);
  CElement* window = GetKeyboardWindowElement();
  if (IsKeyboardShownByToggle()) {
    // The user opened it, so it stays open after editing.
    if (window) window->BringToFront();
    SetKeyboardOpenedForEditing(false);
    return;
  }
  if (!IsOnScreenKeyboardVisible()) {
    ShowOnScreenKeyboard();
    if (window) window->BringToFront();
  }
  SetKeyboardOpenedForEditing(true);
}

void CEditBox::OnFocus() { CLabelWidget::OnFocus(); }

void CEditBox::OnBlur() {
  CWidget::OnBlur();
  if (editText_.empty() && !committedText_.empty()) {
    RestoreCommittedText();
    ShowText();
  }
  CommitOnLeaving();
  UpdateVisualState();
  HideOnScreenKeyboard();
}

void CEditBox::OnWidthChanged() {
  CWidget::OnWidthChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  CElement* labelElement = label_->GetElement();
  if (!labelElement->IsAutoWidth() && !labelElement->IsAutoSize()) labelElement->SetWidth(Inner()->GetWidth());
}

void CEditBox::OnHeightChanged() {
  CWidget::OnHeightChanged();
  // Also called while the parts are being made.
  if (!label_) return;
  CElement* labelElement = label_->GetElement();
  if (!labelElement->IsAutoHeight() && !labelElement->IsAutoSize()) labelElement->SetHeight(Inner()->GetHeight());
}

void CEditBox::UpdateVisualState() {
  Look look = Look::kNormal;
  if (!IsEnabled()) {
    look = Look::kDisabled;
  } else if (hovered_) {
    look = focused_ ? Look::kHoverFocused : Look::kHover;
  } else if (focused_) {
    look = Look::kFocused;
  }
  const Look colourLook = look == Look::kHoverFocused ? Look::kHover : look;
  SetBackgroundIfGiven(GetElement(), style_.background[colourLook]);
  SetTextColor(label_, style_.text[colourLook]);
  SetPanelColors(style_.frame[look], style_.fill[look]);
}
