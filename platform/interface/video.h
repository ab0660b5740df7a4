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
// depth 0: a window whose drawing area is width x height; otherwise the full screen.
// Resets the drawing state and centres the pointer.
void openDisplay(int32_t width, int32_t height, int32_t depth, int32_t hertz, int32_t flags);
void hidePointer();
// Shows the back buffer and holds the loop to the rate asked for at opening.
void present();
void clearBackBuffer();

}  // namespace plat
