#include "gui/widgets/widget.h"

#include "gui/runtime/pointer_cursor.h"
#include "gui/widgets/notifications.h"

Weak<CElement> LastFocusedElement;

namespace {

// The image properties that show their picture at once, by look.
constexpr ByLook<WIDGET_PROPERTY> kShownImageIds[] = {
    {PROP_IMAGE_FILE, PROP_FOCUS_IMAGE_FILE, {}, PROP_HOVER_IMAGE_FILE, PROP_HOVER_FOCUS_IMAGE_FILE},
    {PROP_IMAGE_SET, PROP_FOCUS_IMAGE_SET, {}, PROP_HOVER_IMAGE_SET, PROP_HOVER_FOCUS_IMAGE_SET},
    {PROP_IMAGE_ID, PROP_FOCUS_IMAGE_ID, {}, PROP_HOVER_IMAGE_ID, PROP_HOVER_FOCUS_IMAGE_ID},
};

std::optional<Look> ShownImageLook(WIDGET_PROPERTY id) {
  for (const auto& ids : kShownImageIds) {
    for (Look look : kAllLooks) {
      if (ids[look] == id && id != WIDGET_PROPERTY{}) return look;
    }
  }
  return std::nullopt;
}

}  // namespace

CWidget::CWidget(CElement* parent) : CWidgetBase(parent) {
  panel_ = {.fill = 0, .frame = 0, .cornerRadius = 0, .inset = 3};
  SetPadding({0, 0});
  CElement* element = GetElement();
  element->SetPointerTarget(true);
  // The state starts as normal, which is enabled.
  element->SetEnabled(true);
  element->SetOwnerPaintFlag1(false);
  element->SetOwnerPaintFlag2(false);
  element->SetOwnerPaintFlag3(false);
}

void CWidget::SetPartHandler(std::function<void(WidgetEvent&)> handler) {
  isPart_ = true;
  callback_ = [handler = std::move(handler)](ItemDescriptor*, WidgetEvent& event) { handler(event); };
}

void CWidget::ApplyProperties(PropertyList properties) {
  for (const ItemProperty& property : properties) {
    if (style_.Read(property)) {
      if (const std::optional<Look> look = ShownImageLook(property.id)) style_.image[*look].ShowOn(GetElement());
    }
    ApplyElementProperty(property);
  }
}

void CWidget::ApplyElementProperty(const ItemProperty& property) {
  CElement* element = GetElement();
  switch (property.id) {
    case PROP_X: element->SetX(property.Int()); break;
    case PROP_Y: element->SetY(property.Int()); break;
    case PROP_WIDTH: element->SetWidth(property.Int()); break;
    case PROP_HEIGHT: element->SetHeight(property.Int()); break;
    case PROP_TEXT_COLOR: element->SetForegroundColor(property.Color()); break;
    case PROP_BACKGROUND_COLOR: element->SetBackgroundColor(property.Color()); break;
    case PROP_PADDING_X: SetPadding({property.Int(), GetPadding().y}); break;
    case PROP_PADDING_Y: SetPadding({GetPadding().x, property.Int()}); break;
    case PROP_ALPHA: element->SetAlpha(property.As<uint8_t>()); break;
    case PROP_AUTO_HEIGHT: element->SetAutoHeight(property.Flag()); break;
    case PROP_AUTO_WIDTH: element->SetAutoWidth(property.Flag()); break;
    case PROP_AUTO_SIZE: element->SetAutoSize(property.Flag()); break;
    case PROP_FOCUSABLE: element->SetFocusable(property.Flag()); break;
    case PROP_TRACK_SELECTION: element->SetTrackingSelection(property.Flag()); break;
    case PROP_PAINT_SHADOW: element->SetOwnerPaintFlag1(property.Flag()); break;
    case PROP_PAINT_FRAME: element->SetOwnerPaintFlag2(property.Flag()); break;
    case PROP_PAINT_FILL: element->SetOwnerPaintFlag3(property.Flag()); break;
    case PROP_FOCUS_REDIRECT: element->SetFocusRedirect(property.Flag()); break;
    default: break;
  }
}

void CWidget::SetState(WidgetState state) {
  state_ = state;
  GetElement()->SetVisible(state != WidgetState::kHidden);
  GetElement()->SetEnabled(state == WidgetState::kNormal);
}

void CWidget::RegisterFocus() {
  CElement* element = GetElement();
  if (element->IsFocusable()) GetApplication().AddFocusable(element, state_ == WidgetState::kNormal);
}

Look CWidget::CurrentLook() const {
  if (state_ == WidgetState::kDisabled) return Look::kDisabled;
  if (hovered_ && focused_) return Look::kHoverFocused;
  if (hovered_) return Look::kHover;
  if (focused_) return Look::kFocused;
  return Look::kNormal;
}

void CWidget::UpdateVisualState() {
  const Look look = CurrentLook();
  SetPanelColors(style_.frame[look], style_.fill[look]);
}

void CWidget::SetDimmed(bool dimmed) {
  if (dimmed_ == dimmed) return;
  dimmed_ = dimmed;
  UpdateVisualState();
}

bool CWidget::HandleKey(BROWSER_ACTION action) {
  const std::optional<WIDGET_NOTIFY> code = NotificationOfKey(action);
  if (!code) return false;
  GetElement()->PostNotification(*code);
  return true;
}

void CWidget::OnFocus() {
  focused_ = true;
  LastFocusedElement = GetElement();
  GetElement()->PostNotification(NOTIFY_FOCUS_IN);
}

void CWidget::OnBlur() {
  focused_ = false;
  GetElement()->PostNotification(NOTIFY_FOCUS_OUT);
}

void CWidget::OnPointerEnter(const PointerEvent&) {
  if (hovered_) return;
  hovered_ = true;
  GetElement()->PostNotification(NOTIFY_POINTER_ENTER);
  if (IsClickable()) SetCursorShape(CursorShape::kHand);
}

void CWidget::OnPointerLeave(const PointerEvent&) {
  hovered_ = false;
  GetElement()->PostNotification(NOTIFY_POINTER_LEAVE);
  if (IsClickable()) SetCursorShape(CursorShape::kArrow);
}

void CWidget::OnNotify(WIDGET_NOTIFY code) {
  switch (code) {
    case NOTIFY_ENSURE_VISIBLE:
    case NOTIFY_FOCUS_IN:
    case NOTIFY_FOCUS_OUT: GetElement()->PostNotification(code); break;
    default: break;
  }
}

WidgetEvent CWidget::Report(WidgetEvent event) {
  // A retired widget has been removed by its owner and has nothing more to say.
  if (!callback_ || IsRetired()) return event;
  // The owner may re-bind this widget from inside the call, which replaces the callback that is running.
  const WidgetEventCallback callback = callback_;
  callback(context_, event);
  return event;
}

void CWidget::ReportIfClickable(WidgetEvent event) {
  if (IsClickable()) Report(std::move(event));
}

bool CWidget::TakeAutoWidth() {
  CElement* element = GetElement();
  const bool wanted = element->IsAutoWidth() || element->IsAutoSize();
  if (element->IsAutoSize()) {
    element->SetAutoSize(false);
    element->SetAutoHeight(true);
  }
  element->SetAutoWidth(false);
  return wanted;
}

bool CWidget::TakeAutoHeight() {
  CElement* element = GetElement();
  const bool wanted = element->IsAutoHeight() || element->IsAutoSize();
  if (element->IsAutoSize()) {
    element->SetAutoSize(false);
    element->SetAutoWidth(true);
  }
  element->SetAutoHeight(false);
  return wanted;
}

namespace {

// Where the content must be for the child to lie at the start or the end of the viewport, `margin` pixels inside.
gfx::Point ScrolledPosition(const ScrollRequest& request) {
  const CElement& content = *request.content;
  const CElement& child = *request.child;
  const CElement& viewport = *request.viewport;
  gfx::Point position{content.GetX(), content.GetY()};
  const bool start = request.placement == ScrollPlacement::kStart;
  if (request.axis == Axis::kVertical) {
    position.y += start ? request.margin + viewport.GetScreenY() - child.GetScreenY()
                        : -request.margin + (viewport.GetScreenY() + viewport.GetHeight()) -
                              (child.GetScreenY() + child.GetHeight());
  } else {
    position.x += start ? request.margin + viewport.GetScreenX() - child.GetScreenX()
                        : -request.margin + (viewport.GetScreenX() + viewport.GetWidth()) -
                              (child.GetScreenX() + child.GetWidth());
  }
  return position;
}

}  // namespace

void CWidget::ScrollChildIntoView(const ScrollRequest& request) {
  if (!request.content || !request.child || !request.viewport) return;
  scrollTarget_ = request.content;
  scrollStart_ = {request.content->GetX(), request.content->GetY()};
  scrollEnd_ = ScrolledPosition(request);
  scrollAnimation_.Start();
}

void CWidget::ScrollChildIntoViewNow(const ScrollRequest& request) {
  if (!request.content || !request.child || !request.viewport) return;
  ScrollRequest vertical = request;
  vertical.axis = Axis::kVertical;
  request.content->SetY(ScrolledPosition(vertical).y);
}

void CWidget::OnAnimationStep(uint32_t animationId, double easedValue) {
  if (animationId != kScrollAnimation) return;
  CElement* target = scrollTarget_;
  if (!target) return;
  const auto between = [easedValue](int32_t from, int32_t to) {
    return static_cast<int32_t>(from + (static_cast<double>(to) - from) * easedValue);
  };
  target->SetPosition({between(scrollStart_.x, scrollEnd_.x), between(scrollStart_.y, scrollEnd_.y)});
}

char16_t CWidget::GetKeyChar() { return GetApplication().GetLastKey().unicodeChar; }

uint16_t CWidget::GetKeyScanCode() { return GetApplication().GetLastKey().scanCode; }
