// Stem segments and leaves: the ring's fill and the segment pass.
#pragma once
#include "game/game_state.h"

namespace orvane {

void fillSegments(GameState& g);
void updateSegments(GameState& g);

}  // namespace orvane
