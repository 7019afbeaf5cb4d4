#include "gui/widgets/editors/toggle_switch.h"
#include "gui/widgets/element_tree.h"

#include "engine/strings/hii_strings.h"
#include "generated/pictures.h"
#include "generated/strings.h"
#include "gui/runtime/screen_output.h"

namespace {

constexpr int32_t kHalfFontSize = 14;
constexpr gfx::Color kHalfTextColor = WidgetStyle::kDefaultHighlight;

struct FaceProperties {
  ImageProperties on;
  ImageProperties off;
};

constexpr ByLook<FaceProperties> kFaceProperties = {
    .normal = {{PROP_SWITCH_ON_FILE, PROP_SWITCH_ON_SET, PROP_SWITCH_ON_ID},
               {PROP_SWITCH_OFF_FILE, PROP_SWITCH_OFF_SET, PROP_SWITCH_OFF_ID}},
    .focused = {{PROP_SWITCH_FOCUS_ON_FILE, PROP_SWITCH_FOCUS_ON_SET, PROP_SWITCH_FOCUS_ON_ID},
                {PROP_SWITCH_FOCUS_OFF_FILE, PROP_SWITCH_FOCUS_OFF_SET, PROP_SWITCH_FOCUS_OFF_ID}},
    .disabled = {{PROP_SWITCH_DISABLED_ON_FILE, PROP_SWITCH_DISABLED_ON_SET, PROP_SWITCH_DISABLED_ON_ID},
                 {PROP_SWITCH_DISABLED_OFF_FILE, PROP_SWITCH_DISABLED_OFF_SET, PROP_SWITCH_DISABLED_OFF_ID}},
    .hover = {{PROP_SWITCH_HOVER_ON_FILE, PROP_SWITCH_HOVER_ON_SET, PROP_SWITCH_HOVER_ON_ID},
              {PROP_SWITCH_HOVER_OFF_FILE, PROP_SWITCH_HOVER_OFF_SET, PROP_SWITCH_HOVER_OFF_ID}},
    .hoverFocused = {{PROP_SWITCH_HOVER_FOCUS_ON_FILE, PROP_SWITCH_HOVER_FOCUS_ON_SET, PROP_SWITCH_HOVER_FOCUS_ON_ID},
                     {PROP_SWITCH_HOVER_FOCUS_OFF_FILE, PROP_SWITCH_HOVER_FOCUS_OFF_SET,
                      PROP_SWITCH_HOVER_FOCUS_OFF_ID}},
};

ImageRef Picture(uint16_t id) { return {.id = id}; }

}  // namespace

CToggleSwitch::CToggleSwitch(CElement* parent) : CLabelWidget(parent) {
  face_ = CElement::Create(Inner());
  SetSize(face_, kFaceWidth, kFaceHeight);
  onLabel_ = CreateLabel(face_, kHalfTextColor, VerticalTextAlign::kTop, kHalfFontSize);
  offLabel_ = CreateLabel(face_, kHalfTextColor, VerticalTextAlign::kTop, kHalfFontSize);
  for (CTextLabel* label : {onLabel_, offLabel_}) {
    label->GetElement()->SetAutoSize(true);
    label->GetElement()->SetAutoHeight(true);
  }
  // The built-in faces, until the properties name others. Under the pointer with the focus, the focused face shows.
  faces_.normal = {Picture(kPictureSwitchOn), Picture(kPictureSwitchOff)};
  faces_.focused = {Picture(kPictureSwitchOnFocus), Picture(kPictureSwitchOffFocus)};
  faces_.disabled = {Picture(kPictureSwitchOnDisabled), Picture(kPictureSwitchOffDisabled)};
  faces_.hover = {Picture(kPictureSwitchOnHover), Picture(kPictureSwitchOffHover)};
  faces_.hoverFocused = faces_.focused;
  GetElement()->SetFocusable(true);
  SetPadding({0, 0});
}

void CToggleSwitch::ApplyProperties(PropertyList properties) {
  CWidget::ApplyProperties(properties);
  for (const ItemProperty& property : properties) {
    if (property.id == PROP_SWITCH_LABELS) labels_ = property.As<SWITCH_LABELS>();
    for (const Look look : kAllLooks) {
      faces_[look].on.Read(property, kFaceProperties[look].on);
      faces_[look].off.Read(property, kFaceProperties[look].off);
    }
  }
  if (labels_ == SWITCH_LABELS_NONE) {
    onLabel_->GetElement()->SetVisible(false);
    offLabel_->GetElement()->SetVisible(false);
    return;
  }
  // A list names the halves in the forms' own spelling; a switch given its value first keeps the older one.
  if (spelling_ == Spelling::kNone) spelling_ = Spelling::kTitle;
  NameHalves();
  UpdateVisualState();
  OnWidthChanged();
  OnHeightChanged();
}

void CToggleSwitch::SetValue(WidgetValue value) {
  CWidget::SetValue(std::move(value));
  if (const uint64_t* bits = std::get_if<uint64_t>(&value_)) on_ = (*bits & 0xFF) != 0;
  if (labels_ != SWITCH_LABELS_NONE) {
    if (spelling_ == Spelling::kNone) spelling_ = Spelling::kCapitals;
    // Again each time, so that the halves follow a change of language.
    NameHalves();
  }
  UpdateVisualState();
}

void CToggleSwitch::NameHalves() {
  if (labels_ != SWITCH_LABELS_ON_OFF) return SetHalfTexts(u"PWM", u"DC");
  const bool capitals = spelling_ == Spelling::kCapitals;
  const auto name = [](uint16_t token, const char16_t* fallback) {
    return FindHiiString(DriverHiiHandle, token).value_or(fallback);
  };
  SetHalfTexts(capitals ? name(STR_SWITCH_ON_CAPITALS, u"ON") : name(STR_SWITCH_ON, u"On"),
               capitals ? name(STR_SWITCH_OFF_CAPITALS, u"OFF") : name(STR_SWITCH_OFF, u"Off"));
}

void CToggleSwitch::SetHalfTexts(std::u16string_view on, std::u16string_view off) {
  if (onLabel_->GetText() == on && offLabel_->GetText() == off) return;
  onLabel_->SetText(on);
  offLabel_->SetText(off);
  LayOutHalves();
}

void CToggleSwitch::LayOutHalves() {
  if (labels_ == SWITCH_LABELS_NONE || !offLabel_) return;
  const int32_t width = face_->GetWidth();
  const int32_t height = face_->GetHeight();
  CElement* on = onLabel_->GetElement();
  CElement* off = offLabel_->GetElement();
  SetPosition(on, {width / 4 - on->GetWidth() / 2, height / 2 - on->GetHeight() / 2});
  SetPosition(off, {3 * width / 4 - off->GetWidth() / 2, height / 2 - off->GetHeight() / 2});
}

void CToggleSwitch::Activate() {
  // The owner decides; the switch shows the new value once it is given it.
  if (GetElement()->IsFocusable()) Report({EVENT_ACTIVATE, uint64_t{on_ ? 0u : 1u}});
}

void CToggleSwitch::OnClick(const PointerEvent& event) {
  if (!IsEnabled()) return;
  const int32_t half = GetElement()->GetWidth() / 2;
  // Only a click on the half that is not selected flips the switch.
  if (on_ ? event.x > half : event.x < half) Activate();
}

void CToggleSwitch::OnHoverStart(const PointerEvent&) { ReportIfClickable({EVENT_HOVER_START, uint64_t{0}}); }

void CToggleSwitch::OnHoverEnd(const PointerEvent&) { ReportIfClickable({EVENT_HOVER_END, uint64_t{1}}); }

void CToggleSwitch::OnWidthChanged() {
  CWidget::OnWidthChanged();
  if (!face_) return;
  face_->SetWidth(Inner()->GetWidth());
  LayOutHalves();
}

void CToggleSwitch::OnHeightChanged() {
  CWidget::OnHeightChanged();
  if (!face_) return;
  face_->SetHeight(Inner()->GetHeight());
  LayOutHalves();
}

void CToggleSwitch::UpdateVisualState() {
  const auto complete = [this](Look look) { return faces_[look].on.IsSet() && faces_[look].off.IsSet(); };
  Look look = Look::kNormal;
  if (!IsEnabled() || IsDimmed()) {
    look = complete(Look::kDisabled) ? Look::kDisabled : faceLook_;
  } else if (hovered_ && focused_) {
    look = Look::kHoverFocused;
  } else if (hovered_) {
    // A hover look without both faces keeps the face of the look before it.
    look = complete(Look::kHover) ? Look::kHover : faceLook_;
  } else if (focused_) {
    look = Look::kFocused;
  }
  faceLook_ = look;

  const Faces& faces = faces_[look];
  const ImageRef& face = on_ ? faces.on : faces.off;
  if (look == Look::kNormal ? face.IsSet() : complete(look)) {
    face_->ShowImage(true);
    face.LoadInto(face_);
  }

  // The text colours follow the look even where no face of its own exists.
  const Look textLook = !IsEnabled() || IsDimmed() ? Look::kDisabled : CurrentLook();
  for (CTextLabel* label : {onLabel_, offLabel_}) SetTextColor(label, style_.text[textLook]);
}
