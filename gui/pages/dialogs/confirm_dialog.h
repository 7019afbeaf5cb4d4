// The confirm dialog, through which goes every decision that ends setup or replaces its values.
#pragma once

#include <cstdint>
#include <string>

#include "engine/browser/message_box.h"
#include "gui/binding/confirm_action.h"

enum class DialogButtons { kOkCancel, kOk, kYesNo };

// Shows the dialog as a page and returns; its buttons perform the action.
void ShowConfirmDialog(std::u16string title, std::u16string message, CONFIRM_ACTION action,
                       DialogButtons buttons = DialogButtons::kOkCancel);
void ShowConfirmDialog(const MessageBoxDescriptor& texts, CONFIRM_ACTION action);
