// The X display server's connection: its loss ends the game with the one-line runtime error.
#include <X11/Xlib.h>

#include "platform/interface/system.h"
#include "platform/sdl/sdl_internal.h"

namespace plat::sdl {
namespace {

// Xlib's own handler prints and calls exit(), whose handlers would then wait on the dead
// connection forever while closing the window.
int onConnectionLost(Display*) {
    forgetDisplay();
    fatalError("lost the connection to the display server");
}

}  // namespace

void watchDisplayConnection() {
    XSetIOErrorHandler(onConnectionLost);
}

}  // namespace plat::sdl
