// Entering the setup pages: loads the forms and their values once per run and shows the first page.
#pragma once

// The browser data is loaded and the pages are built. Whoever tears the data down clears it.
extern bool PagesBuilt;

// The board asks for the layout without its logo.
extern bool ShellLayoutSwitch;

// When the data cannot be loaded, the application's exit flag is set.
void StartSetupPages();

// Makes the display language the one that a later discard returns to.
void KeepDisplayLanguage();

// After a discard: closes the on-screen keyboard and returns to the language that setup was entered with.
void EndSetupSession();
