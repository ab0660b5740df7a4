// Motes.
#include "game/motes.h"

namespace orvane {

void fillMotes(GameState&) {}
void updateMotes(GameState&) {}

}  // namespace orvane
