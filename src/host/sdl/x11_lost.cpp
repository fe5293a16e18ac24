#include "host/sdl/x11_lost.h"

#ifdef HOPLAUS_HAVE_X11
#include <X11/Xlib.h>

#include <string>
#endif

namespace hop {

#ifdef HOPLAUS_HAVE_X11

namespace {

WindowLostHandler gLost = nullptr;

int OnIoError(Display*) {
  gLost("the connection to the X display was lost", true);
  return 0;  // not reached: Xlib would end the program here
}

int OnError(Display* display, XErrorEvent* e) {
  char text[128] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  gLost("X error: " + std::string(text) + " (request " + std::to_string(e->request_code) + ")", false);
  return 0;
}

}  // namespace

void InstallX11LostHandlers(WindowLostHandler lost) {
  if (!lost) return;
  gLost = lost;
  // SDL's own handler (installed as it started) only ends the program; for
  // the errors it expects it sets a handler of its own for the moment.
  XSetIOErrorHandler(&OnIoError);
  XSetErrorHandler(&OnError);
}

#else

void InstallX11LostHandlers(WindowLostHandler) {}

#endif

}  // namespace hop
