// Flyer contact with the vine.
#pragma once
#include <cstdint>

#include "game/game_state.h"

namespace orvane {

void contactStep(GameState& g, int32_t flyer);

}  // namespace orvane
