// The text-mode frame and application, which the frame helpers already call, until they are written.
// GAP: these definitions go when the text-mode classes land.
#include "textui/app/text_application.h"
#include "textui/app/text_frame.h"
#include "textui/controls/graphical_adaptation.h"

EFI_STATUS TextFrame::AddControl(const ControlRecord&) { return EFI_UNSUPPORTED; }
bool TextFrame::FocusControlAt(size_t) { return false; }
EFI_STATUS TextFrame::FillMainFrame(const PageRecord&) { return EFI_UNSUPPORTED; }
EFI_STATUS TextFrame::MakeFrameLabel() { return EFI_UNSUPPORTED; }
void TextApplication::LeaveCurrentPage() {}
void AdaptControlsForGraphicalSetup() {}
