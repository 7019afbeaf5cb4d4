// Filling the frames of a text-mode page, finding out which of their controls fit, and the clicks on them.
#pragma once

#include "textui/app/text_application.h"
#include "textui/objects/hot_objects.h"

enum class RangeEnd { kFirstVisible, kLastVisible };

// Finds one end of the visible controls from the other.
void RecomputeVisibleRange(TextFrame& frame, RangeEnd end);

// With what belongs into a frame of its type.
EFI_STATUS FillFrame(TextFrame& frame, const PageRecord& page);

// Adds a prompt of the driver's own, which takes the focus unless another control has. The opcode must outlive it.
EFI_STATUS AddBuiltInPromptItem(TextFrame& frame, IfrOp opcode);

// The lines of the key legend that stand for an action, counted from its top.
enum class LegendLine : uint32_t { kHelp = 4, kPreviousValues, kDefaults, kSaveAndExit, kExit };
// What the line's key does: F1 to F4, and Esc.
void RunLegendAction(TextApplication& application, LegendLine line);

// The callbacks of the main area, and of the legend, whose lines stand for their keys.
void MainAreaClick(TextApplication& application, const TextHotClick& click);
void LegendAreaClick(TextApplication& application, const TextHotClick& click);
