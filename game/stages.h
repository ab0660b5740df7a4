// Stage progression and banners.
#pragma once
#include "game/game_state.h"

namespace orvane {

void titleExitAndBanner1(GameState& g);
void seeKills(GameState& g);
void advanceStage(GameState& g);
void updateBanners(GameState& g);

}  // namespace orvane
