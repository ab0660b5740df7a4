// The pointer sun.
#include "game/sun.h"

namespace orvane {

void fadeSunRings(GameState&) {}
void drawSun(GameState&) {}

}  // namespace orvane
