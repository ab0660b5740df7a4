// Stage progression and banners.
#pragma once
#include "game/game_state.h"

namespace orvane {

// A banner's alpha after it has risen: alphas above 1 show at full strength, a hold before the fade.
constexpr float kBannerHold = 3.0f;

void titleExitAndBanner1(GameState& g);
void seeKills(GameState& g);
void advanceStage(GameState& g);
void updateBanners(GameState& g);

}  // namespace orvane
