// Input: pointer, left button, keys by Windows virtual-key code, close request.
#pragma once
#include <cstdint>

namespace plat {

enum : int32_t { keyEscape = 27, keyQ = 81 };

// Every query first takes in the window's pending events.
void pointerPosition(int32_t& x, int32_t& y);
bool leftButtonHeld();
bool keyHeld(int32_t virtualKey);
// Reads and clears the window's close request.
bool closeRequested();

}  // namespace plat
