// Sets the real-time clock.
#pragma once

void OpenDateTimeDialog();
