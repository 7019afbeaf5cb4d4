// What the text-mode interface needs of the folders above it.
#pragma once

struct PostScreenDelegateProtocol;

// The driver that draws prompts in our place, brought up to date with our state; null when there is none.
PostScreenDelegateProtocol* LocatePostScreenDelegate();
