// Process start-up: fault handlers, the program folder as current directory, then the game.
#include <unistd.h>

#include <exception>

#include "game/driver.h"
#include "platform/interface/system.h"

#ifndef ORVANE_DISPLAY
#error "ORVANE_DISPLAY names the display this program is built for"
#endif

int main() {
    plat::installFaultHandlers();
    const std::string folder = plat::programFolder();
    if (::chdir(folder.c_str()) != 0) plat::fatalError("cannot enter the program folder " + folder);
    try {
        orvane::gameMain(orvane::DisplayChoice::ORVANE_DISPLAY);
    } catch (const std::exception& e) {
        plat::fatalError(e.what());
    }
}
