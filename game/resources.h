// Resources and display set-up: the 24 pictures, the music, the display modes and the display.
#pragma once
#include "game/game_state.h"

namespace orvane {

// Selects the display driver, loads the pictures with their pivots and the music with its channel.
void loadResources(GameState& g);
// Lists the modes, chooses W and H, sizes the ring, opens the display, selects
// alpha blending, hides the pointer and seeds the random generator.
void setUpDisplay(GameState& g);

}  // namespace orvane
