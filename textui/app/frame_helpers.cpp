#include "textui/app/frame_helpers.h"

#include "engine/browser/conditions.h"
#include "engine/hooks/hooks.h"
#include "engine/strings/hii_protocols.h"
#include "engine/vars/save.h"
#include "generated/strings.h"
#include "platform/base/scope.h"
#include "platform/base/status.h"
#include "textui/popups/message_box.h"

namespace {

EFI_STATUS FillWithLabel(TextFrame& frame, TextAlignment alignment) {
  RETURN_IF_ERROR(frame.MakeFrameLabel());
  auto& label = static_cast<LabelControl&>(*frame.controls.back());
  if (frame.layout.type == FRAME_TYPE_BOTTOM) label.SetText(DriverHiiHandle, STR_VERSION_LINE);
  return label.SetJustification(alignment);
}

EFI_STATUS FillWithTabs(TextFrame& frame, const PageRecord& page) {
  static SyntheticOpcode opcode;
  TextColorScheme.secondaryBackground = EFI_BACKGROUND_LIGHTGRAY;
  TextColorScheme.secondaryForeground = EFI_BLUE;
  TextColorScheme.popupForeground = EFI_LIGHTGRAY;
  TextColorScheme.popupBackground = EFI_BACKGROUND_BLUE;
  ControlRecord tabs = opcode.Subtitle(DriverHiiHandle, 0);
  tabs.kind = CONTROL_KIND_STRING_LIST;
  tabs.page = page.number;
  return frame.AddControl(tabs);
}

}  // namespace

void RecomputeVisibleRange(TextFrame& frame, RangeEnd end) {
  const bool forward = end == RangeEnd::kLastVisible;
  size_t& found = forward ? frame.lastVisible : frame.firstVisible;
  size_t rows = 0;
  // Going back past the first control wraps round to an index that is out of range too.
  for (size_t index = forward ? frame.firstVisible : frame.lastVisible; index < frame.controls.size();
       forward ? ++index : --index) {
    const TextControlBase& control = *frame.controls[index];
    const CONTROL_STATE state = EvaluateControlConditions(control.record);
    if (IsShownOrGrayed(state)) {
      rows += control.height;
      if (rows >= frame.layout.height) return;
    }
    found = index;
  }
}

EFI_STATUS FillFrame(TextFrame& frame, const PageRecord& page) {
  // Controls take their colours when they are made, and these are to have the frame's background.
  ControlColors scheme = TextColorScheme;
  scheme.background = scheme.secondaryBackground = scheme.focusBackground = scheme.normalBackground =
      scheme.labelBackground = scheme.popupBackground = frame.layout.background;
  const ScopedValue colors(TextColorScheme, scheme);
  frame.layout.controlColors.fill({EFI_BLUE, EFI_BACKGROUND_LIGHTGRAY});

  switch (frame.layout.type) {
    case FRAME_TYPE_MAIN: return frame.FillMainFrame(page);
    case FRAME_TYPE_TITLE:
    case FRAME_TYPE_BOTTOM: return FillWithLabel(frame, TextAlignment::kCenter);
    case FRAME_TYPE_HELP:
    case FRAME_TYPE_LEGEND: return FillWithLabel(frame, TextAlignment::kLeft);
    case FRAME_TYPE_TABS: return FillWithTabs(frame, page);
    case FRAME_TYPE_EMPTY: return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}

EFI_STATUS AddBuiltInPromptItem(TextFrame& frame, IfrOp opcode) {
  RETURN_IF_ERROR(frame.AddControl(
      {.handle = kOwnPackageList, .kind = CONTROL_KIND_PROMPT, .flags = CONTROL_FLAG_VISIBLE, .opcode = opcode}));
  if (!frame.focused) frame.FocusControlAt(frame.controls.size() - 1);
  return EFI_SUCCESS;
}

void MainAreaClick(TextApplication& application, const TextHotClick& click) {
  if (application.reader.action.pointer.click == ClickKind::kRightClick) application.exitAnswer = ExitWithoutSaving();
}

void RunLegendAction(TextApplication& application, LegendLine line) {
  if (line < LegendLine::kSaveAndExit && application.currentPage == kRootPage) return;
  switch (line) {
    case LegendLine::kHelp:
      ShowDescriptorMessageBox(MSGBOX_GENERAL_HELP, MESSAGE_BOX_OK | MESSAGE_BOX_ALIGN_LEFT);
      break;
    case LegendLine::kPreviousValues: LoadPreviousValues(true); break;
    case LegendLine::kDefaults:
      HookLoadOptimizedDefaults(StdDefaultsCache, &MessageBoxDescriptorTable[MSGBOX_LOAD_OPTIMIZED_DEFAULTS]);
      break;
    case LegendLine::kSaveAndExit:
      application.exitAnswer = SaveAllChanges(&MessageBoxDescriptorTable[MSGBOX_SAVE_AND_EXIT]);
      StickyResetRequired |= application.exitAnswer;
      break;
    case LegendLine::kExit: application.LeaveCurrentPage(); break;
  }
}

void LegendAreaClick(TextApplication& application, const TextHotClick& click) {
  const TEXT_ACTION& action = application.reader.action;
  const BROWSER_ACTION code = action.Code();
  if (code != BROWSER_ACTION_POINTER_CLICK && code != BROWSER_ACTION_SELECT) return;
  const uint32_t line = action.pointer.row - click.area.top;
  if (line < static_cast<uint32_t>(LegendLine::kHelp) || line > static_cast<uint32_t>(LegendLine::kExit)) return;
  RunLegendAction(application, static_cast<LegendLine>(line));
}
