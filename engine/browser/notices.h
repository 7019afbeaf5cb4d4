// What the engine itself tells the user. It goes through the POST manager, so it suits whichever screen is up.
#pragma once

#include <string>

// A box with an Ok button. False when there is nobody to show it.
bool ShowEngineMessage(const std::u16string& title, const std::u16string& message);

void ShowSaveFailure();

// Reports a limit that was exceeded, and carries on.
void ShowUnrecoverableError(const char16_t* message);
