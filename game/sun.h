// The pointer sun: ring fades and drawing.
#pragma once
#include "game/game_state.h"

namespace orvane {

void fadeSunRings(GameState& g);
void drawSun(GameState& g);

}  // namespace orvane
