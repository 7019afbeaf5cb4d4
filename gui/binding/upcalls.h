// What the binding layer calls in the pages.
#pragma once

#include <cstdint>
#include <string>

#include "engine/browser/message_box.h"
#include "engine/hooks/input.h"
#include "gui/binding/confirm_action.h"

struct ControlRecord;
struct ItemDescriptor;
struct LiveValueRecord;

// Shows the form in the shell, building its page if need be.
void GoToFormPage(uint16_t pageNumber);
// Shows the current form afresh, with its run-time lists made again.
void ReopenFormPage();

// A control's row took or lost the focus.
void ShellControlHandler(ItemDescriptor& tile, bool focused);

std::u16string GetLiveValueItemText(const LiveValueRecord& record);

void OpenPasswordDialog(const ControlRecord& question);

// Shows the confirm dialog as a page and returns; its buttons perform the action.
void ShowConfirmDialog(MESSAGE_BOX_ID texts, CONFIRM_ACTION action);

// Runs the action of the exit page that has this key, if there is one.
void RunExitAction(uint16_t key);

// Runs the handler of a function key.
void DispatchFunctionKey(TextKeyRecord key);

// Marks every text of the front page, the boot pages and the main pages for reading again.
void ReloadFrontAndBootPages();
