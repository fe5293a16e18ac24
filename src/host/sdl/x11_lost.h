#pragma once
// Xlib ends the program by itself when the connection to the X server is
// lost or the server reports an error (a window destroyed from outside):
// these handlers let the game save first. Without X11 at build time they do
// nothing; on Wayland a lost compositor reaches SDL as a quit.
#include <string>

namespace hop {

// `lost` gets one line saying what happened and whether the display was
// merely gone (the connection closed) rather than in error; it must not
// return.
using WindowLostHandler = void (*)(const std::string& what, bool connectionClosed);
void InstallX11LostHandlers(WindowLostHandler lost);

}  // namespace hop
