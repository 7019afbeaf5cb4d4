// Sets, changes and clears the password of a password question. `OpenPasswordDialog` is the way in.
#pragma once

#include "gui/binding/upcalls.h"

// The two answers to the confirm dialog that it may raise.
void ClearQuestionPassword();
void RetryPasswordDialog();

// Leaves nothing of what was typed in memory.
void FreePasswordEntries();
