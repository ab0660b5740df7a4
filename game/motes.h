// Motes: the fill and the mote pass.
#pragma once
#include "game/game_state.h"

namespace orvane {

void fillMotes(GameState& g);
void updateMotes(GameState& g);

}  // namespace orvane
