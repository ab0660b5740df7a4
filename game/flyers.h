// Flyers: the table's fill, the update, and the living and dead drawing passes.
#pragma once
#include "game/game_state.h"

namespace orvane {

void fillFlyers(GameState& g);
void updateFlyers(GameState& g);
void drawFlyers(GameState& g);

}  // namespace orvane
