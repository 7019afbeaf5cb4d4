// What the runtime calls in the folders above it.
#pragma once

class CElement;
class KeyboardWindow;

// gui/widgets: makes the on-screen keyboard's window, which the element tree then owns.
KeyboardWindow* CreateOnScreenKeyboardWindow(CElement* parent);

// gui/binding: marks the state of the current page's image item dirty and refreshes that page.
void RefreshKeyboardPictureItem();

// gui/binding: when a change of language has asked for it, shows the shell again and clears the request.
void ShowShellAfterReload();

// gui/pages: a step of the work that waits until the first frame is on the screen, such as building a page that is
// not shown yet. Called after each pass of the main loop; it does nothing once all is done.
void RunDeferredPageWork();
