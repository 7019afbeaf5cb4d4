/*
 * Keeps a vertical list of controls in one rectangle of the page, and handles its layout, focus,
 * scrolling and scroll bar. The inclusive range from firstVisible to lastVisible says which
 * controls are on the page, and focused is an optional index into the same list. Keys go to the
 * focused control first and move the focus or the range only if it declines them. Drawing lays the
 * controls out from firstVisible, corrects lastVisible and the focus to what fits and is shown,
 * and then paints. Visibility is evaluated anew each time, since conditions can change between
 * draws.
 */
#include "textui/app/text_frame.h"

#include "engine/browser/conditions.h"
#include "engine/strings/hii_protocols.h"
#include "generated/strings.h"
#include "platform/base/status.h"
#include "textui/app/frame_helpers.h"
#include "textui/app/page_lookups.h"
#include "textui/app/text_application.h"
#include "textui/controls/control_types.h"
#include "textui/controls/label_control.h"
#include "textui/input/keys.h"
#include "textui/screen/screen_buffer.h"
#include "textui/screen/text.h"
#include "textui/upcalls.h"

namespace {

constexpr char16_t kScrollUp = u'\u25B2';
constexpr char16_t kScrollDown = u'\u25BC';
constexpr char16_t kScrollThumb = u'\u2588';
constexpr char16_t kScrollTrack = u'\u2591';
constexpr uint8_t kScrollBarAttribute = EFI_BLUE | EFI_BACKGROUND_LIGHTGRAY;

// The six items of the root page: prompt and help. The page is made without the items that leave without saving when
// they cannot be made.
struct BuiltInItem {
  uint16_t prompt;
  uint16_t help;
  bool required = true;
};
constexpr BuiltInItem kRootItems[] = {
    {STR_LOAD_FAIL_SAFE_DEFAULTS, STR_LOAD_FAIL_SAFE_DEFAULTS_HELP},
    {STR_LOAD_OPTIMIZED_DEFAULTS, STR_LOAD_OPTIMIZED_DEFAULTS_HELP},
    {STR_SAVE_AND_EXIT, STR_SAVE_AND_EXIT_HELP},
    {STR_EXIT_WITHOUT_SAVING, STR_EXIT_WITHOUT_SAVING_HELP, false},
    {STR_SAVE_AND_RESET, STR_SAVE_AND_RESET_HELP},
    {STR_RESET_WITHOUT_SAVING, STR_RESET_WITHOUT_SAVING_HELP, false},
};

// Statement opcodes that no form holds. Controls point into them for the driver's life.
const std::array<EFI_IFR_SUBTITLE, std::size(kRootItems)>& RootItemOpcodes() {
  // Built once on the first call and kept in static storage, so the pointers that FillMainFrame()
  // hands out stay valid after a page is destroyed and rebuilt.
  static const auto opcodes = [] {
    std::array<EFI_IFR_SUBTITLE, std::size(kRootItems)> made{};
    for (size_t index = 0; index < made.size(); ++index) {
      made[index] = {.Header = {EFI_IFR_SUBTITLE_OP, sizeof(EFI_IFR_SUBTITLE)},
                     .Statement = {.Prompt = kRootItems[index].prompt, .Help = kRootItems[index].help}};
    }
    return made;
  }();
  return opcodes;
}

}  // namespace

TextFrame::TextFrame(const FrameLayout& layout, uint16_t page) : layout(layout), page(page) {
  // An empty blankLine_ also serves as a switch: on the root page OnDraw() does not blank the
  // frame and DrawScrollBar() returns at once.
  if (page != kRootPage) blankLine_.assign(layout.width, u' ');
}

bool IsFrameHotKey(const TextKeyRecord& key) {
  return std::ranges::any_of(upcall::SetupFunctionKeys(),
                             [&](const PostHotKey& entry) { return KeyMatches(key, entry); });
}

EFI_STATUS TextFrame::AddControl(const ControlRecord& record) {
  std::unique_ptr<TextControlBase> control;
  for (const ControlTypeEntry& row : ControlTypeTable()) {
    if (row.kind != record.kind) continue;
    control = row.create();
    if (!control) return EFI_OUT_OF_RESOURCES;
    if (const ControlReportHandler handler = row.callback) {
      // The callback captures this frame, which is sound because the frame owns the control; a
      // control must not be moved to another frame or outlive this one.
      control->SetCallback([this, handler](TextObject& sender, const ControlCallbackRecord* report) {
        if (report) handler(*this, static_cast<TextControlBase&>(sender), *report);
      });
    }
  }
  if (!control) {
    if (record.kind == CONTROL_KIND_NONE) ++unmade_;
    return EFI_UNSUPPORTED;
  }
  control->frameType = layout.type;
  // The control joins the list only after it has initialized, so a failure leaves the list and the
  // visible range as they were.
  RETURN_IF_ERROR(control->Initialize(record));
  if (layout.type == FRAME_TYPE_TABS) {
    control->SetDimensions(layout.width, 1);
  } else {
    control->SetDimensions(ControlWidth(), 1);
  }
  const size_t oldCount = controls.size();
  // A provisional row that counts one row for each earlier control; OnDraw() sets the real one
  // from the actual heights.
  control->SetPosition(layout.left + ControlIndent, layout.top + oldCount);
  controls.push_back(std::move(control));

  scrollBar_ = false;
  // A first estimate of the visible range, which OnDraw() refines. A bordered frame of height 10
  // has 8 rows here, so with nine one-row controls the sum passes 8 at the ninth and lastVisible
  // stays at index 7.
  const size_t rows = Remaining(layout.height, layout.border ? 2 : 0);
  size_t used = 0;
  lastVisible = 0;
  for (size_t index = 0; index < controls.size(); ++index) {
    used += controls[index]->height;
    if (used > rows) break;
    lastVisible = index;
  }
  return EFI_SUCCESS;
}

bool TextFrame::FocusControlAt(size_t index) {
  // The new control is asked before the others lose the focus, so a refusal leaves the old focus
  // in place.
  if (index >= controls.size() || EFI_ERROR(controls[index]->SetFocus(true))) return false;
  for (size_t other = 0; other < controls.size(); ++other) {
    if (other != index) controls[other]->SetFocus(false);
  }
  focused = index;
  return true;
}

bool TextFrame::IsShown(size_t index) const {
  return index < controls.size() && IsShownOrGrayed(EvaluateControlConditions(controls[index]->record));
}

size_t TextFrame::FitHeight(TextControlBase& control) const {
  // Controls in other frames keep the height they were given. In the main frame each one takes at
  // least one row, even if it cannot tell its height.
  if (!IsMain()) return control.height;
  const size_t rows = std::max<size_t>(control.GetControlHeight(this).value_or(1), 1);
  control.SetDimensions(ControlWidth(), rows);
  return rows;
}

bool TextFrame::FrameOverflows() {
  size_t total = 0;
  for (size_t index = 0; index < controls.size(); ++index) {
    if (IsShown(index)) total += FitHeight(*controls[index]);
  }
  // False only when the scroll bar is on and the shown rows fit with one to spare: at height 20, a
  // total of 19 gives false and 20 gives true. Without a scroll bar the result is true whatever
  // the total. Counting also resizes the controls of the main frame through FitHeight().
  return !(scrollBar_ && total + 1 <= layout.height);
}

bool TextFrame::FocusFirstIn(size_t from, size_t to, bool downwards) {
  if (controls.empty()) return false;
  to = std::min(to, controls.size() - 1);
  // Both ends are included, and a range with from beyond to gives false. Counting steps upward
  // keeps the unsigned index from wrapping below zero: from 2 to 5 upwards tries 5, 4, 3, 2.
  for (size_t step = 0; from + step <= to; ++step) {
    const size_t index = downwards ? from + step : to - step;
    if (FocusControlAt(index)) return true;
  }
  return false;
}

void TextFrame::DropFocusOutsideRange() {
  // Called after the range has moved, so that keys don't go on to a control that has scrolled out
  // of sight.
  if (!focused || (*focused >= firstVisible && *focused <= lastVisible)) return;
  if (TextControlBase* control = FocusedControl()) control->SetFocus(false);
  focused.reset();
}

EFI_STATUS TextFrame::OnDraw() {
  if (!layout.visible || controls.empty()) return EFI_UNSUPPORTED;

  bool chooseFocus = !FocusedControl();
  if (TextControlBase* control = FocusedControl()) {
    // During an edit only the edited control is painted; layout, scrolling and focus stay frozen
    // until the edit ends.
    if (control->editing) {
      control->Draw();
      return EFI_SUCCESS;
    }
    // The focus is asserted again on each draw, as a control may have come to refuse it. In the
    // help frame a refusal is accepted and the index stays.
    if (EvaluateControlConditions(control->record) == CONTROL_SHOWN && EFI_ERROR(control->SetFocus(true)) &&
        layout.type != FRAME_TYPE_HELP) {
      focused.reset();
      chooseFocus = true;
    }
  }
  if (!blankLine_.empty()) {
    for (size_t line = 0; line + 1 < layout.height; ++line) {
      DrawString(layout.left, layout.top + line, blankLine_, layout.foreground | layout.background);
    }
  }
  // Once everything fits again, for instance after controls were hidden, a scrolled frame goes
  // back to its top.
  if (!FrameOverflows()) firstVisible = 0;

  size_t row = layout.top;
  for (size_t index = firstVisible; index < controls.size(); ++index) {
    TextControlBase& control = *controls[index];
    const CONTROL_STATE state = EvaluateControlConditions(control.record);
    const size_t placedAt = row;
    // A hidden control uses no rows and gets the same position as the next shown one.
    if (IsShownOrGrayed(state)) {
      row += FitHeight(control);
      // The last line of the frame stays free: with top 3 and height 10, a control that would
      // bring row to 13 is left out, so the lowest line used is 11. A control that is alone in its
      // frame is exempt, since there is nothing to scroll to.
      if (controls.size() > 1 && row >= layout.top + layout.height) break;
      lastVisible = index;
    }
    // A control that is grayed or hidden while focused gives the focus up, and the first willing
    // control in the range gets it below.
    if (state != CONTROL_SHOWN && focused == index) {
      control.SetFocus(false);
      focused.reset();
      chooseFocus = true;
    }
    control.SetPosition(control.column, placedAt);
  }
  if (chooseFocus && !FocusFirstIn(firstVisible, lastVisible)) focused.reset();

  for (size_t index = firstVisible; index <= lastVisible && index < controls.size(); ++index) controls[index]->Draw();
  if (IsMain()) DrawScrollBar();
  AddDirtyRows(layout.top, layout.top + layout.height);
  return EFI_SUCCESS;
}

void TextFrame::DrawScrollBar() {
  if (blankLine_.empty()) return;
  int64_t total = 0;
  int64_t above = 0;
  int64_t upto = 0;
  size_t lastShown = 0;
  for (size_t index = 0; index < controls.size(); ++index) {
    if (!IsShown(index)) continue;
    const auto rows = static_cast<int64_t>(controls[index]->height);
    total += rows;
    if (index < firstVisible) above += rows;
    // The last visible control is left out of this sum, so upto marks where that control begins,
    // not where it ends.
    if (index < lastVisible) upto += rows;
    lastShown = index;
  }
  const auto top = static_cast<int64_t>(layout.top);
  const auto height = static_cast<int64_t>(layout.height);
  // The bar stands in the column just right of the frame's own width.
  const size_t column = layout.left + layout.width;
  // The bar is switched only here, and its old column is blanked when it goes. At height 20 it
  // goes off at 19 rows or fewer and on at 20 or more, provided that there is more than one
  // control.
  if (scrollBar_ && total + 1 <= height) {
    scrollBar_ = false;
    for (int64_t line = 0; line + 1 < height; ++line) {
      DrawBlanks(column, static_cast<size_t>(top + line), 1, layout.background);
    }
  } else if (!scrollBar_ && controls.size() > 1 && total >= height) {
    scrollBar_ = true;
  }
  if (!scrollBar_ || height < 3) return;

  // The thumb's place and size stand for the rows above and on the page; it keeps clear of the two arrows.
  const int64_t h1 = height - 1;
  const int64_t track = height - 2;
  bool adjusted = false;
  // A total equal to the height is counted as one row more, so the proportions below describe a
  // list that just overflows.
  if (total == height) {
    ++total;
    adjusted = true;
  }
  int64_t start = 0;
  int64_t end = 0;
  int64_t length = 0;
  int64_t extra = 0;
  // Guards the divisions when no control is shown. With top 3, height 21, total 40, above 10 and
  // upto 28, h1 is 20 and track 19: start is 3 + 200 / 40 = 8, end is 3 + 560 / 40 = 17 and length
  // is 380 / 40 = 9.
  if (total != 0) {
    start = top + h1 * above / total;
    end = top + h1 * upto / total;
    length = h1 * track / total;
    extra = track / 2 < ((h1 * track) % total) * track ? 1 : 0;
  }
  const bool atAnEnd = (lastVisible + 1 < controls.size() && start > height - 2) || lastVisible == lastShown ||
                       (firstVisible != 0 && start == top);
  if (atAnEnd && top + above < height - 2 && adjusted) {
    start = top + above;
    end = start + length + 1;
  }
  // A very long list would round the thumb down to nothing, so it keeps at least one cell.
  if (end - start < 2 || length == 0) length = 1;
  if (end - start - 1 != length) {
    if (start + length + 1 > top + height - 2) start = top + height - length - 3;
    end = start + length + 1;
  }
  int64_t thumb = length + extra;
  for (int64_t step = 1; step <= height - 1; ++step) {
    const int64_t line = top + step - 1;
    char16_t glyph = kScrollTrack;
    if (step == 1) {
      glyph = kScrollUp;
    } else if (step == height - 1) {
      glyph = kScrollDown;
    } else if (thumb > 0 && start < line && line < end) {
      glyph = kScrollThumb;
      --thumb;
    }
    DrawString(column, static_cast<size_t>(line), std::u16string(1, glyph), kScrollBarAttribute);
  }
}

EFI_STATUS TextFrame::OnAction(TEXT_ACTION& action) {
  if (controls.empty()) return EFI_UNSUPPORTED;
  if (action.IsKey()) return HandleKey(action);
  if (!action.IsTick()) return EFI_UNSUPPORTED;
  EFI_STATUS status = EFI_UNSUPPORTED;
  bool used = false;
  for (size_t index = 0; index < controls.size(); ++index) {
    // A refresh may rebuild the page, frames and all.
    status = controls[index]->HandleAction(action);
    // A tick goes to every control, and one success is enough for the frame to count it as used,
    // even if a later control declines it.
    used |= status == EFI_SUCCESS;
  }
  if (used) return EFI_SUCCESS;
  return EFI_ERROR(status) ? EFI_UNSUPPORTED : status;
}

EFI_STATUS TextFrame::HandleKey(TEXT_ACTION& action) {
  if (TextControlBase* control = FocusedControl()) {
    // The focused control comes first, so an open edit can use the arrow keys before they would
    // move the focus.
    const EFI_STATUS status = control->HandleAction(action);
    if (!EFI_ERROR(status)) return status;
  }
  const BROWSER_ACTION code = action.Code();
  if (code != BROWSER_ACTION_NONE || IsFrameHotKey(action.key)) {
    const TextPage* shown = CurrentTextPage();
    // Navigation and function keys are held back while a rule of the page objects. The action is
    // cleared and reported as used, so neither another frame nor the application acts on it.
    if (shown && ShowInconsistentMessage(shown->record) && action.kind != TEXT_ACTION_NONE) {
      action.Clear();
      return EFI_SUCCESS;
    }
  }
  switch (code) {
    case BROWSER_ACTION_UP: return MoveFocus(true);
    case BROWSER_ACTION_DOWN: return MoveFocus(false);
    case BROWSER_ACTION_PAGE_UP: return ScrollPageUp();
    case BROWSER_ACTION_PAGE_DOWN: return ScrollPageDown();
    case BROWSER_ACTION_HOME:
      // A control taller than the frame can keep the range from moving; then the end is as near as it gets.
      for (size_t before = SIZE_MAX; firstVisible != 0 && firstVisible != before;) {
        before = firstVisible;
        ScrollPageUp();
      }
      return EFI_SUCCESS;
    case BROWSER_ACTION_END:
      for (size_t before = SIZE_MAX; lastVisible + 1 < controls.size() && lastVisible != before;) {
        before = lastVisible;
        ScrollPageDown();
      }
      return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

// Tries three things in turn: another control in the visible range, then scrolling to the next
// shown control beyond it, then wrapping to the other end of the list. In each scrolling case one
// end of the range is set here and RecomputeVisibleRange() is called with the name of the other.
EFI_STATUS TextFrame::MoveFocus(bool up) {
  if (controls.empty()) return EFI_UNSUPPORTED;
  const size_t count = controls.size();
  if (!up) {
    const size_t start = std::min(focused.value_or(lastVisible), lastVisible);
    for (size_t index = start + 1; index <= lastVisible && index < count; ++index) {
      if (FocusControlAt(index)) return EFI_SUCCESS;
    }
    size_t next = lastVisible + 1;
    while (next < count && !IsShown(next)) ++next;
    if (next < count) {
      lastVisible = next;
      // The result is ignored on purpose of scrolling: a grayed control that refuses the focus
      // still comes into view, so the user can read past it.
      FocusControlAt(next);
      RecomputeVisibleRange(*this, RangeEnd::kFirstVisible);
    } else {
      firstVisible = 0;
      size_t first = 0;
      while (first < count && !IsShown(first)) ++first;
      if (first == count) {
        firstVisible = lastVisible = 0;
        return EFI_UNSUPPORTED;
      }
      RecomputeVisibleRange(*this, RangeEnd::kLastVisible);
      FocusFirstIn(first, lastVisible);
    }
  } else {
    const size_t start = std::max(focused.value_or(firstVisible), firstVisible);
    // The comparison comes before the decrement, so the loop is sound for unsigned values: from 2
    // with firstVisible 0 it tries 1 and 0 and then stops.
    for (size_t index = start; index-- > firstVisible;) {
      if (FocusControlAt(index)) return EFI_SUCCESS;
    }
    // Holds the index after the candidate, which lets 0 mean that no shown control lies above.
    size_t previous = firstVisible;
    while (previous > 0 && !IsShown(previous - 1)) --previous;
    if (previous > 0) {
      firstVisible = previous - 1;
      FocusControlAt(firstVisible);
      RecomputeVisibleRange(*this, RangeEnd::kLastVisible);
    } else {
      size_t last = count;
      while (last > 0 && !IsShown(last - 1)) --last;
      if (last == 0) {
        firstVisible = lastVisible = 0;
        return EFI_UNSUPPORTED;
      }
      lastVisible = last - 1;
      RecomputeVisibleRange(*this, RangeEnd::kFirstVisible);
      FocusFirstIn(firstVisible, lastVisible, /*downwards=*/false);
    }
  }
  // If the target refused the focus, the old focus may now lie outside the range and is dropped
  // here.
  DropFocusOutsideRange();
  return EFI_SUCCESS;
}

EFI_STATUS TextFrame::ScrollPageUp() {
  if (firstVisible != 0) {
    // The control just above the page becomes the last one on the new page: from firstVisible 10,
    // lastVisible becomes 9. If that reaches the start of the list, the lower end is worked out
    // again from the top, so the first page is filled.
    lastVisible = firstVisible - 1;
    RecomputeVisibleRange(*this, RangeEnd::kFirstVisible);
    if (firstVisible == 0) RecomputeVisibleRange(*this, RangeEnd::kLastVisible);
  }
  if (!FocusFirstIn(firstVisible, lastVisible)) focused.reset();
  return EFI_SUCCESS;
}

EFI_STATUS TextFrame::ScrollPageDown() {
  if (lastVisible + 1 < controls.size()) {
    firstVisible = lastVisible + 1;
    RecomputeVisibleRange(*this, RangeEnd::kLastVisible);
    if (lastVisible + 1 >= controls.size()) RecomputeVisibleRange(*this, RangeEnd::kFirstVisible);
  }
  // Paging down focuses the lowest willing control and paging up the highest, so that the next
  // arrow key in the same direction carries on beyond the page.
  if (!FocusFirstIn(firstVisible, lastVisible, /*downwards=*/false)) focused.reset();
  return EFI_SUCCESS;
}

EFI_STATUS TextFrame::FillMainFrame(const PageRecord& record) {
  for (const ControlRecord* control : record.controls) {
    // A control that cannot be made is skipped and does not cost the page its other controls.
    if (EFI_ERROR(AddControl(*control))) continue;
    if (!focused) FocusControlAt(controls.size() - 1);
  }
  if (page != kRootPage) return EFI_SUCCESS;

  // The root page shows only the built-in items; whatever its record yielded is thrown away first,
  // along with the focus index into it.
  controls.clear();
  focused.reset();
  EFI_STATUS status = EFI_SUCCESS;
  for (size_t index = 0; index < std::size(kRootItems); ++index) {
    const EFI_IFR_SUBTITLE& opcode = RootItemOpcodes()[index];
    status = AddBuiltInPromptItem(*this, IfrOp({reinterpret_cast<const uint8_t*>(&opcode), sizeof opcode}));
    if (kRootItems[index].required && EFI_ERROR(status)) return status;
  }
  return status;
}

EFI_STATUS TextFrame::MakeFrameLabel() {
  switch (layout.type) {
    case FRAME_TYPE_TITLE:
    case FRAME_TYPE_HELP:
    case FRAME_TYPE_LEGEND:
    case FRAME_TYPE_TABS:
    case FRAME_TYPE_BOTTOM: break;
    default: return EFI_UNSUPPORTED;
  }
  auto label = std::make_unique<LabelControl>();
  label->frameType = layout.type;
  // Only the bottom frame gets its text here. The title, help and legend labels start with token 0
  // and get theirs from TextPage::OnDraw().
  const uint16_t token = layout.type == FRAME_TYPE_BOTTOM ? STR_ITEM_HELP : 0;
  RETURN_IF_ERROR(label->Initialize(DriverHiiHandle, token));
  const size_t border = layout.border ? 1 : 0;
  const size_t helpMargin = layout.type == FRAME_TYPE_HELP ? 1 : 0;
  label->SetPosition(layout.left + border, layout.top + border);
  // A bordered help frame of 32 by 12 gives a label of 29 by 10: two columns and rows go to the
  // border and one more column to the help margin.
  label->SetDimensions(Remaining(layout.width, helpMargin + 2 * border), Remaining(layout.height, 2 * border));
  label->SetAttributes(layout.foreground, layout.background);
  // The old controls go only now that the new label has initialized, so a failure above leaves the
  // frame unchanged.
  controls.clear();
  controls.push_back(std::move(label));
  focused.reset();
  return EFI_SUCCESS;
}
