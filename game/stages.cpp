// Stage progression and banners.
#include "game/stages.h"

namespace orvane {

void titleExitAndBanner1(GameState&) {}
void seeKills(GameState&) {}
void advanceStage(GameState&) {}
void updateBanners(GameState&) {}

}  // namespace orvane
