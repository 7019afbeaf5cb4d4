// The progress of long work. Every call draws the dialog once and returns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/protocols/post_manager.h"

// How a call lets the loop run: a whole pass, or only drawing, for work that no key or click may interrupt.
enum class ProgressPass : uint8_t { kFull, kPaintOnly };

// Unknown actions do nothing.
void ShowProgressDialog(uint8_t action, std::u16string title, std::u16string message, uint64_t percentage,
                        ProgressPass pass = ProgressPass::kFull);

// The POST manager's progress box while the graphical setup runs.
EFI_STATUS GuiDisplayProgressBox(uint8_t action, const char16_t* title, const char16_t* message, const char16_t* legend,
                                 uint64_t percentage, void** box, PostHotKey* key);
