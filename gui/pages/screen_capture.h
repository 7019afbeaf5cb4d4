// Saves the screen to a USB drive.
#pragma once

// F12.
void ScreenCaptureKey();
