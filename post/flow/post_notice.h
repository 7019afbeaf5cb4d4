// Gives the board's notice driver its turn before the hot-key wait.
#pragma once

// The user's answer may request setup.
void ShowPostNotice();
