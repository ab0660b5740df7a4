// Display: modes, window, pointer visibility, present and clear.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;  // bits per pixel
    int32_t hertz = 0;  // 0 when the display does not say
};

// Brings up the display system. Throws std::runtime_error when none can be reached.
void selectDisplayDriver();
void setWindowTitle(const char* title);
// Display 0's modes, smallest first, one per mode and refresh rate.
std::vector<DisplayMode> listDisplayModes();
// What openDisplay asks for: a window whose drawing area is width x height, or the full
// screen switched to width x height.
struct DisplayRequest {
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = false;
    // Full screen only: the mode tried first. When none has this depth and rate, the asked
    // depth at the display's default rate is tried, then 32 bits at the default rate.
    int32_t depth = 0;  // bits per pixel
    int32_t hertz = 0;
};

// Closes any open display, opens the one asked for, resets the drawing state and centres the pointer.
void openDisplay(const DisplayRequest& request);
void hidePointer();
// Shows the back buffer and holds the loop to the rate asked for at opening.
void present();
void clearBackBuffer();

}  // namespace plat
