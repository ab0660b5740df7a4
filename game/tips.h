// Vine tips and branching: the tip fill, tip speed, branching pass and tip pass.
#pragma once
#include "game/game_state.h"

namespace orvane {

void fillTips(GameState& g);
void setTipSpeed(GameState& g);
void branchTips(GameState& g);
void advanceTips(GameState& g);

}  // namespace orvane
