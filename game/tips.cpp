// Vine tips and branching.
#include "game/tips.h"

namespace orvane {

void fillTips(GameState&) {}
void setTipSpeed(GameState&) {}
void branchTips(GameState&) {}
void advanceTips(GameState&) {}

}  // namespace orvane
